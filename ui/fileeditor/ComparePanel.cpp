// SPDX-License-Identifier: GPL-2.0-or-later
#include "ComparePanel.h"

#include <QLabel>
#include <QToolButton>

#include "EditorGlyphs.h"
#include "HexGrid.h"
#include "UiLook.h"

namespace quorix {

namespace {

// A flat 23 x 22 button on the panel's button row (y 24). NoFocus means a click on it never takes
// keyboard focus.
QToolButton* button(QWidget* parent, int left, EditorGlyph glyph, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setGeometry(left, 24, 23, 22);
  b->setIcon(editorGlyph(glyph));
  b->setIconSize(QSize(16, 16));
  b->setAutoRaise(true);
  b->setToolTip(tip);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

ComparePanel::ComparePanel(HexPage& page, QWidget* parent) : QFrame(parent) {
  name_ = new QLabel(this);
  name_->setGeometry(8, 4, kWidth - 16, 16);
  // The two arrows sit side by side at x 8 and 32. The close cross is flush right at kWidth - 31.
  previous_ =
      button(this, 8, EditorGlyph::PreviousArrow, QStringLiteral("Previous difference (Shift+F8)"));
  next_ = button(this, 32, EditorGlyph::NextArrow, QStringLiteral("Next difference (F8)"));
  close_ = button(this, kWidth - 31, EditorGlyph::RedCross, QStringLiteral("Stop comparing"));
  count_ = new QLabel(this);
  // The count line fills the gap from x 64, just past the next button, to kWidth - 40, which ends
  // before the close button.
  count_->setGeometry(64, 27, kWidth - 104, 16);

  // The same grid as the editor's, drawing the compared page; it takes no
  // keys or clicks: the editor's grid leads and this one follows.
  area_ = new QFrame(this);
  area_->setFrameStyle(QFrame::Box | QFrame::Plain);
  area_->setAutoFillBackground(true);
  QPalette white = area_->palette();
  white.setColor(QPalette::Window, Qt::white);
  area_->setPalette(white);
  // The grid is sized to all its columns and to kRows + 1 row pitches. It sits 1 px inside the
  // boxed frame, so the frame's border stays visible.
  grid_ = new HexGrid(page, area_);
  grid_->setWorkspaceOpen(true);
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setAttribute(Qt::WA_TransparentForMouseEvents);
  grid_->setGeometry(1, 1, HexGrid::columnLeft(hex_layout::kColumns),
                     (hex_layout::kRows + 1) * HexGrid::kRowPitch);
  // The starting grid top is 72. Callers move it with alignGrid when the editor's grid lies
  // elsewhere.
  alignGrid(72);
}

// The frame starts 1 px above `gridTop`, so the grid, 1 px inside it, starts exactly at `gridTop`.
// The width 634 - 17 ends where the editor's scroll bar begins (x 617 in its 634-wide area).
void ComparePanel::alignGrid(int gridTop) { area_->setGeometry(8, gridTop - 1, 634 - 17, 276); }

}  // namespace quorix
