// SPDX-License-Identifier: GPL-2.0-or-later
#include "AreaTableView.h"

#include <QMouseEvent>
#include <QPainter>

#include "AreaGrid.h"
#include "IconSet.h"
#include "UiLook.h"

namespace quorix {

using namespace AreaGrid;

namespace {
QRect cellRect(int column, int top, int bottom) {
  // QRect(QPoint, QPoint) includes both corners, so the -1 keeps the right and bottom edges
  // exclusive.
  return QRect(QPoint(kColumns[column].left, top), QPoint(kColumns[column].right - 1, bottom - 1));
}
}  // namespace

AreaTableView::AreaTableView(AreaDisplay& display, QWidget* parent)
    : QWidget(parent), display_(display) {
  // Opaque painting holds because paintEvent fills the dirty rectangle with the window colour
  // first.
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(dialogFont());
  addressFont_ = font();
  addressFont_.setPixelSize(10);
}

QRect AreaTableView::rowRect(int row) const { return QRect(0, rowTop(row), kWidth, kRowHeight); }

void AreaTableView::refreshRow(int row) {
  // Rows outside 0..kPaintedRows-1 are ignored.
  if (row >= 0 && row < kPaintedRows) update(rowRect(row));
}

// A job sends an area event for every step of its progress: only the rows
// that changed are painted again, so the table keeps up with the guard.
void AreaTableView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.fillRect(dirty, palette().window());
  // The heading is drawn on every paint, whatever the dirty rectangle.
  paintHeading(painter);
  for (int row = 0; row < kPaintedRows; ++row)
    if (rowRect(row).intersects(dirty)) paintRow(painter, row);
}

void AreaTableView::paintHeading(QPainter& painter) {
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  const QFontMetrics metrics(bold);
  for (int column = 0; column < kColumnCount; ++column) {
    const QRect cell = cellRect(column, kHeadingTop, kHeadingBottom);
    painter.fillRect(cell, colourOf(ColourWord::Teal));
    // The lock column shows the padlock icon instead of a heading text.
    if (column == LockCell) {
      IconSet::instance().draw(painter, cell.left() + 4, kHeadingTop + 2, iconIndex(Icon::Padlock));
      continue;
    }
    const QString heading = QString::fromLatin1(kHeadings[column]);
    painter.setPen(Qt::white);
    // The text is centred by its measured width, and its baseline sits 3 pixels below the
    // heading's top plus the ascent.
    painter.drawText(centredLeft(column, metrics.horizontalAdvance(heading)),
                     kHeadingTop + 3 + metrics.ascent(), heading);
  }
  // The plain font is restored, since paintRow uses the painter next.
  painter.setFont(font());
}

void AreaTableView::paintRow(QPainter& painter, int row) {
  const int top = rowTop(row), bottom = rowBottom(row);
  const QColor grey = colourOf(ColourWord::LightGrey);
  const IconSet& icons = IconSet::instance();
  const AreaDisplay::Row& state = display_.row(row);
  const QFontMetrics metrics(font());
  const int textY = top + 3 + metrics.ascent();
  const bool inUse = row < display_.areaCount();

  for (int column = 0; column < kColumnCount; ++column)
    painter.fillRect(cellRect(column, top, bottom),
                     column == Process ? colourOf(state.colour) : grey);

  // The active row's blue arrow replaces its lock icon, and an icon index of 0 draws nothing.
  const int lockIcon =
      display_.activeRow() == row ? iconIndex(Icon::BlueArrow) : display_.lockIcon(row);
  if (lockIcon != 0) icons.draw(painter, kColumns[LockCell].left + 4, top + 2, lockIcon);
  // Rows past areaCount keep only their empty cells and the lock cell.
  if (!inUse) return;

  painter.setPen(Qt::black);
  const QString number = QString::number(row);
  // Numbers end at left + 30, so "7" and "12" line up on the right.
  painter.drawText(kColumns[Number].left + 30 - metrics.horizontalAdvance(number), textY, number);
  // The platform's sans-serif is wider than the classic dialog font: a
  // pixel smaller, two 8-digit addresses fit the column.
  painter.setFont(addressFont_);
  painter.drawText(kColumns[AddressRange].left + 10, textY,
                   QString::fromStdString(display_.addressRange(row, display_.displayBase())));
  painter.setFont(font());

  for (int piece = 0; piece < AreaDisplay::kProgressPieces; ++piece) {
    const int level = AreaDisplay::pieceLevel(state.progress, piece);
    icons.draw(painter, pieceLeft(piece), top + 1, iconIndex(AreaDisplay::pieceIcon(piece, level)));
  }

  const QRect process = cellRect(Process, top, bottom);
  if (state.statusIcon != 0) icons.draw(painter, process.left() + 4, top + 2, state.statusIcon);
  // Clipping keeps a long status text inside the Process cell, and restore drops the clip again.
  painter.save();
  painter.setClipRect(process);
  painter.drawText(process.left() + 24, textY, QString::fromStdString(state.statusText));
  painter.restore();

  paintLamps(painter, row);
}

void AreaTableView::paintLamps(QPainter& painter, int row) {
  const IconSet& icons = IconSet::instance();
  const uint32_t mode = areaMode(display_.shownMode(row));
  const bool pressed = pressing_ && pressedRow_ == row;
  for (int lamp = 0; lamp < 3; ++lamp) {
    // Exactly the lamp whose index equals the row's mode is lit, so mode 1 lights the middle one
    // and a mode above 2 lights none.
    const bool lit = mode == static_cast<uint32_t>(lamp);
    // The pressed look lasts only while the mouse is held on this row.
    const Lamp look = lit ? (pressed ? Lamp::LitPressed : Lamp::Lit) : Lamp::Off;
    painter.drawPixmap(kColumns[PgmLamp + lamp].left, rowTop(row), icons.lamp(look));
  }
}

void AreaTableView::mousePressEvent(QMouseEvent* event) {
  // Presses are ignored while the display is locked, while a lamp is still held, or when a set
  // changeable_ returns false. An unset changeable_ allows every press.
  if (display_.locked() || pressing_ || (changeable_ && !changeable_())) return;
  const QPoint at = event->position().toPoint();
  const AreaDisplay::Press press = display_.pressAt(at.x(), at.y());
  switch (press.kind) {
    case AreaDisplay::Press::SetAll:
      display_.setAll(press.mode);
      update();
      break;
    case AreaDisplay::Press::RowLamp:
      display_.setRowMode(press.row, press.mode);
      pressing_ = true;
      // pressedRow_ keeps the row so that mouseReleaseEvent can repaint it without the pressed
      // look.
      pressedRow_ = press.row;
      refreshRow(press.row);
      break;
    case AreaDisplay::Press::Nothing: break;
  }
}

void AreaTableView::mouseReleaseEvent(QMouseEvent*) {
  // Only a release that ends a lamp press repaints anything.
  if (!pressing_) return;
  pressing_ = false;
  refreshRow(pressedRow_);
}

}  // namespace quorix
