// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <QFrame>

class QLabel;
class QToolButton;

namespace quorix {

class HexGrid;
class HexPage;

// A file compared with the workspace, shown in a grid of its own beside the
// editor's: its bytes where they differ from the workspace's are marked,
// and it scrolls with the editor's grid. Buttons step to the previous and
// next difference; the line under them counts the differing bytes.
class ComparePanel : public QFrame {
  Q_OBJECT
public:
  static constexpr int kWidth = 652;

  ComparePanel(HexPage& page, QWidget* parent);
  HexGrid* grid() const { return grid_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* closeButton() const { return close_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* countLabel() const { return count_; }
  // Places the grid level with the editor's, `gridTop` pixels from the top.
  void alignGrid(int gridTop);

private:
  HexGrid* grid_ = nullptr;
  QFrame* area_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* close_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* count_ = nullptr;
};

}  // namespace quorix
