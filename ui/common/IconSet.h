// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QPixmap>
#include <array>

#include "IconIndex.h"

class QPainter;

namespace quorix {

// The main window's icon list (39 images of 16 x 16) and lamp list (4 of
// 50 x 20): our own SVG artwork, except the progress pieces, which are
// painted. Places without a picture are empty pixmaps.
class IconSet {
public:
  static const IconSet& instance();

  const QPixmap& icon(int index) const;
  const QPixmap& icon(Icon icon) const { return this->icon(iconIndex(icon)); }
  const QPixmap& lamp(Lamp lamp) const { return lamps_[static_cast<int>(lamp)]; }
  // Draws icon `index` with its top left at (x, y); index 0 draws nothing
  // where a field means "no icon", so callers pass only real icons.
  void draw(QPainter& painter, int x, int y, int index) const;

private:
  IconSet();
  std::array<QPixmap, kIconCount> icons_;
  std::array<QPixmap, 4> lamps_;
  QPixmap empty_;
};

}  // namespace quorix
