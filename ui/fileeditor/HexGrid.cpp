// SPDX-License-Identifier: GPL-2.0-or-later
#include "HexGrid.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "HexText.h"
#include "UiLook.h"

namespace quorix {

namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kChangedBlue(0x00, 0x00, 0xFF);
const QColor kGroupShade(0xC0, 0xE0, 0xF0);
const QColor kPastEnd(0xC8, 0xC8, 0xC8);
const QColor kGridLine(0xC0, 0xC0, 0xC0);

// The value & 0xF keeps the index in 0..15, so 0x1A gives "A".
QString hexDigit(int value) { return QString(QLatin1Char("0123456789ABCDEF"[value & 0xF])); }

}  // namespace

HexGrid::HexGrid(HexPage& page, QWidget* parent) : QWidget(parent), page_(page) {
  // StrongFocus lets both clicks and Tab give the grid the keyboard.
  setFocusPolicy(Qt::StrongFocus);
  setFont(monospaceFont(11));
  // Opaque painting holds because paintEvent fills the whole dirty rectangle white before drawing.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int HexGrid::columnWidth(int column) {
  if (column == 0) return 70;
  if (hex_layout::isDigitColumn(column)) return 12;
  if (column == hex_layout::kGapColumn) return 20;
  if (hex_layout::isCharColumn(column)) return 8;
  return 12;
}

// Adds up the widths of every column before this one. columnLeft(kColumns) is the full width that
// sizeHint, paintEvent and redrawChanges use.
int HexGrid::columnLeft(int column) {
  int left = 0;
  for (int c = 0; c < column; ++c) left += columnWidth(c);
  return left;
}

QRect HexGrid::cellRect(int column, int row) const {
  return QRect(columnLeft(column), row * kRowPitch, columnWidth(column), kRowHeight);
}

QPoint HexGrid::cellAt(const QPoint& point) const {
  // Integer division puts the grid line below a row into that row. The heading row 0 is returned
  // like any other row.
  const int row = point.y() / kRowPitch;
  if (row < 0 || row > hex_layout::kRows) return {-1, -1};
  for (int column = 0, left = 0; column < hex_layout::kColumns; left += columnWidth(column++))
    if (point.x() >= left && point.x() < left + columnWidth(column)) return {column, row};
  return {-1, -1};
}

QSize HexGrid::sizeHint() const {
  // One row more than kRows, for the heading row.
  return {columnLeft(hex_layout::kColumns), (hex_layout::kRows + 1) * kRowPitch};
}

void HexGrid::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), Qt::white);
  const int width = columnLeft(hex_layout::kColumns);
  // Only the rows asked for are drawn: a typed byte repaints its row.
  for (int row = 0; row <= hex_layout::kRows; ++row) {
    // Rows outside the region are skipped. Each drawn row gets its 1-pixel grid line at row *
    // kRowPitch + kRowHeight.
    if (!event->region().intersects(QRect(0, row * kRowPitch, width, kRowPitch))) continue;
    for (int column = 0; column < hex_layout::kColumns; ++column) drawCell(p, column, row);
    p.fillRect(QRect(0, row * kRowPitch + kRowHeight, width, 1), kGridLine);
  }
}

void HexGrid::drawCell(QPainter& p, int column, int row) {
  const QRect r = cellRect(column, row);
  const int flags = Qt::AlignLeft | Qt::AlignTop;
  if (row == 0) {
    p.fillRect(r, kTeal);
    p.setPen(Qt::white);
    QString text;
    if (column == 0) text = QStringLiteral("Offset");
    // The heading text goes on the even (low-digit) column of each byte. For example, column 2
    // gives (2-1)/2 = 0 and column 4 gives 1.
    if (hex_layout::isDigitColumn(column) && column % 2 == 0) text = hexDigit((column - 1) / 2);
    if (hex_layout::isCharColumn(column)) text = hexDigit(column - hex_layout::kFirstCharColumn);
    p.drawText(r.adjusted(column == 0 ? 2 : 0, 1, 0, 0), flags, text);
    return;
  }
  // Column 0 shows the row's address, and the gap column stays blank white.
  if (!hex_layout::isDigitColumn(column) && !hex_layout::isCharColumn(column)) {
    p.fillRect(r, Qt::white);
    if (column == 0) {
      p.setPen(Qt::black);
      p.drawText(r.adjusted(2, 1, 0, 0), flags,
                 QString::fromStdString(hex8(page_.rowAddress(row))));
    }
    return;
  }
  const int k = hex_layout::byteOfCell(column, row);
  const std::uint8_t byte = page_.working(k);
  // Without an open workspace, no byte is drawn as past the end.
  const bool pastEnd = workspaceOpen_ && page_.pastEnd(k);
  QColor ground = page_.shading().shaded(column, row) ? kGroupShade : QColor(Qt::white);
  QColor text = Qt::black;
  // Grey past the end wins over changed blue, which wins over the group shade.
  if (pastEnd) {
    ground = kPastEnd;
    text = QColor(0x60, 0x60, 0x60);
  } else if (page_.changed(k)) {
    ground = kChangedBlue;
    text = Qt::white;
  }
  const bool cursorShown = column == page_.cursor().column() && row == page_.cursor().row();
  if (hex_layout::isDigitColumn(column)) {
    // An odd column holds the high nibble, so byte 0x3C shows 3 there and C in the even column
    // beside it.
    const bool high = column % 2 == 1;
    const int value = high ? byte >> 4 : byte & 0xF;
    // Both digits of the cursor byte stand in one 16-pixel navy block; the
    // digit the next key changes is white, the other one pale.
    const bool cursorByte =
        row == page_.cursor().row() && hex_layout::isDigitColumn(page_.cursor().column()) &&
        hex_layout::byteOfColumn(page_.cursor().column()) == hex_layout::byteOfColumn(column);
    if (!cursorByte && page_.byteSelected(k)) {
      // Selected, not focused: the navy block on the group shade.
      const QColor shade = page_.shading().shaded(column, row) ? kGroupShade : QColor(Qt::white);
      p.fillRect(r, shade);
      // With 12-pixel cells, navy covers the right 8 pixels of the high cell and the left 8 of the
      // low cell, so the pair joins into one 16-pixel block.
      p.fillRect(high ? QRect(r.left() + 4, r.top(), r.width() - 4, r.height())
                      : QRect(r.left(), r.top(), r.width() - 4, r.height()),
                 kNavy);
      text = Qt::white;
    } else if (cursorByte) {
      if (high) {
        p.fillRect(QRect(r.left(), r.top(), r.width() - 2, r.height()), ground);
        p.fillRect(QRect(r.left() + 4, r.top(), r.width() - 4, r.height()), kNavy);
      } else {
        p.fillRect(QRect(r.left() + 8, r.top(), r.width() - 8, r.height()), ground);
        p.fillRect(QRect(r.left(), r.top(), r.width() - 4, r.height()), kNavy);
      }
      // cursorShown is true only for the one cell the cursor is on, so the digit beside it is
      // drawn pale.
      text = cursorShown ? QColor(Qt::white) : kGroupShade;
    } else {
      p.fillRect(r, ground);
    }
    p.setPen(text);
    p.drawText(r.adjusted(high ? 4 : 0, 1, 0, 0), flags, hexDigit(value));
  } else {
    // A character cell turns navy when the cursor is on it or its byte is selected.
    const bool navy = cursorShown || page_.byteSelected(k);
    p.fillRect(r, navy ? kNavy : ground);
    p.setPen(navy ? QColor(Qt::white) : text);
    p.drawText(r.adjusted(0, 1, 0, 0), flags,
               QString(QLatin1Char(hex_layout::shownCharacter(byte))));
  }
}

void HexGrid::redrawChanges() {
  // takeRedraw hands over the page's pending rows. A partial redraw updates full-width strips of
  // rows 1..kRows and never the heading.
  const RedrawRows redraw = page_.takeRedraw();
  if (redraw.all()) {
    update();
    return;
  }
  for (int row = 1; row <= hex_layout::kRows; ++row)
    if (redraw.contains(row))
      update(QRect(0, row * kRowPitch, columnLeft(hex_layout::kColumns), kRowPitch));
}

// Returning false keeps Tab from moving the focus, so keyPressEvent receives it and passes it to
// the page as GridKey::Tab.
bool HexGrid::focusNextPrevChild(bool) { return false; }  // Tab switches zones

void HexGrid::keyPressEvent(QKeyEvent* event) {
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                     event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
  const bool control = event->modifiers() & Qt::ControlModifier;
  // Shift with an arrow anchors the selection before the move, so the move extends it. Any other
  // key clears the selection, except a bare Shift or a key held with Ctrl.
  if (arrow && (event->modifiers() & Qt::ShiftModifier))
    page_.anchorSelection();
  else if (event->key() != Qt::Key_Shift && !control)
    page_.clearSelection();
  bool handled = true;
  switch (event->key()) {
    case Qt::Key_Home: page_.pressKey(control ? GridKey::FileStart : GridKey::LineStart); break;
    case Qt::Key_End: page_.pressKey(control ? GridKey::FileEnd : GridKey::LineEnd); break;
    case Qt::Key_Tab: page_.pressKey(GridKey::Tab); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: page_.pressKey(GridKey::Enter); break;
    case Qt::Key_Up: page_.pressKey(GridKey::Up); break;
    case Qt::Key_Down: page_.pressKey(GridKey::Down); break;
    case Qt::Key_Left: page_.pressKey(GridKey::Left); break;
    case Qt::Key_Right: page_.pressKey(GridKey::Right); break;
    case Qt::Key_PageUp: page_.pressKey(GridKey::PageUp); break;
    case Qt::Key_PageDown: page_.pressKey(GridKey::PageDown); break;
    // Backspace reaches the page as the character '\b'.
    case Qt::Key_Backspace: page_.typeCharacter('\b'); break;
    default: {
      const QString text = event->text();
      // Only a single non-null Latin-1 character is typed. Other keys go to QWidget and emit no
      // pageChanged.
      if (text.size() == 1 && text.at(0).unicode() <= 0xFF && !text.at(0).isNull())
        page_.typeCharacter(static_cast<char>(text.at(0).unicode()));
      else
        handled = false;
    }
  }
  if (!handled) {
    QWidget::keyPressEvent(event);
    return;
  }
  emit pageChanged();
}

void HexGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint cell = cellAt(event->position().toPoint());
  // The grid takes the focus before the cursor moves, so the next keys reach it.
  setFocus(Qt::MouseFocusReason);
  if (event->modifiers() & Qt::ShiftModifier)
    page_.anchorSelection();  // Shift+click: from the cursor to here
  else
    page_.clearSelection();
  page_.cursor().selectCell(cell.x(), cell.y());
  emit pageChanged();
}

void HexGrid::mouseMoveEvent(QMouseEvent* event) {
  // Only a drag with the left button held extends the selection. pageChanged is emitted only when
  // selectCell reports a move.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint cell = cellAt(event->position().toPoint());
  const int column = page_.cursor().column(), row = page_.cursor().row();
  if (cell == QPoint(column, row)) return;
  page_.anchorSelection();
  if (page_.cursor().selectCell(cell.x(), cell.y())) emit pageChanged();
}

void HexGrid::wheelEvent(QWheelEvent* event) {
  // A standard notch of 120 gives -3 lines, and turning the wheel up scrolls back. A delta under
  // 40, as from a touchpad, gives 0 and is dropped.
  const int lines = -event->angleDelta().y() / 40;
  if (lines == 0) return;
  // The sum is widened to 64 bits before it is passed to scrollTo.
  page_.scrollTo(std::int64_t{page_.scrollPosition()} + lines);
  emit pageChanged();
}

}  // namespace quorix
