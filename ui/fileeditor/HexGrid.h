// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QWidget>

#include "HexPage.h"

namespace quorix {

// The page of the workspace drawn as the grid of 51 columns and 17 rows:
// addresses, hex digits, characters. All rules live in HexPage; this widget
// draws it, turns keys and clicks into its calls, and after each change
// draws the rows the page names again.
class HexGrid : public QWidget {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 15;
  static constexpr int kRowPitch = kRowHeight + 1;  // a horizontal grid line below each row

  HexGrid(HexPage& page, QWidget* parent);
  // Whether a workspace is open (bytes past its end are then drawn grey).
  void setWorkspaceOpen(bool open) { workspaceOpen_ = open; }
  static int columnLeft(int column);
  static int columnWidth(int column);
  QRect cellRect(int column, int row) const;
  // The cell under a point, or (-1, -1).
  QPoint cellAt(const QPoint& point) const;
  QSize sizeHint() const override;
  // Draws again the rows the page reports changed, and only those.
  void redrawChanges();

signals:
  // The page scrolled, or the cursor or a byte changed: the window shows
  // the new place and asks the grid to draw the change.
  void pageChanged();

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  void drawCell(QPainter& p, int column, int row);
  HexPage& page_;
  bool workspaceOpen_ = false;
};

}  // namespace quorix
