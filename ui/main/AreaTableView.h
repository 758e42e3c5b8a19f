// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QWidget>
#include <functional>

#include "AreaDisplay.h"

namespace quorix {

// The page "Flashroms": the area table painted cell by cell at the grid's
// fixed coordinates, with lamps that set each area's mode.
class AreaTableView : public QWidget {
  Q_OBJECT
public:
  AreaTableView(AreaDisplay& display, QWidget* parent = nullptr);

  // Repaints what a change of this row touched.
  void refreshRow(int row);
  void refreshAll() { update(); }
  // Asked before a click changes a mode word: false keeps the lamps as they are.
  void setModesChangeable(std::function<bool()> changeable) { changeable_ = std::move(changeable); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void paintHeading(QPainter& painter);
  void paintRow(QPainter& painter, int row);
  void paintLamps(QPainter& painter, int row);
  QRect rowRect(int row) const;

  AreaDisplay& display_;
  QFont addressFont_;
  bool pressing_ = false;
  int pressedRow_ = -1;
  std::function<bool()> changeable_;
};

}  // namespace quorix
