// SPDX-License-Identifier: GPL-2.0-or-later
#include "HexCursor.h"

#include <algorithm>

namespace quorix {

using namespace hex_layout;

// A click on the address column, header, gap or last column leaves the cursor where it was.
bool HexCursor::selectCell(int column, int row) {
  if (!isByteCell(column, row)) return false;
  column_ = column;
  row_ = row;
  return true;
}

// Example: k = 37 gives row 37/16+1 = 3 and byte 5 of that line, so column 11 in the digit zone or
// 39 in the character zone.
void HexCursor::toByte(int k) {
  row_ = rowOfByte(k);
  column_ = zoneColumnOf(k % kBytesPerRow);
}

// From column 12, the low digit of byte 5, the byte is (12-1)/2 = 5 and the cursor goes to
// character column 39; switching back lands on 11, the high digit.
void HexCursor::switchZone() {
  column_ = inDigits() ? charColumnOf(byteOfColumn(column_)) : digitColumnOf(byteOfColumn(column_));
}

int HexCursor::right() {
  const int last = inDigits() ? kLastDigitColumn : kLastCharColumn;
  if (column_ < last) {
    ++column_;
    return 0;
  }
  return nextLine();
}

int HexCursor::left() {
  const bool digits = inDigits();
  if (column_ > (digits ? kFirstDigitColumn : kFirstCharColumn)) {
    --column_;
    return 0;
  }
  // The column wraps to the zone's last cell even when up() refuses at row 1, so the cursor stays
  // on row 1 at the line's end while the page scrolls one line back.
  column_ = digits ? kLastDigitColumn : kLastCharColumn;
  return up();
}

int HexCursor::nextLine() {
  column_ = inDigits() ? kFirstDigitColumn : kFirstCharColumn;
  return down();
}

int HexCursor::down() {
  if (row_ == kRows) return 1;
  ++row_;
  return 0;
}

int HexCursor::up() {
  if (row_ == 1) return -1;
  --row_;
  return 0;
}

// The bytes from the anchor's to the cursor's in reading order, as they
// are copied; not the rectangle of cells between them.
bool HexCursor::inSelection(int column, int row) const {
  if (!hasSelection() || !hex_layout::isByteCell(column, row)) return false;
  const int k = hex_layout::byteOfCell(column, row);
  // Byte indices are compared, not cells, so the anchor and the cursor may stand in different
  // zones and the span is still the bytes between them.
  const int anchor = hex_layout::byteOfCell(anchorColumn_, anchorRow_);
  return k >= std::min(anchor, byteIndex()) && k <= std::max(anchor, byteIndex());
}

int HexCursor::firstSelectedRow() const { return hasSelection() ? std::min(anchorRow_, row_) : 0; }

int HexCursor::lastSelectedRow() const { return hasSelection() ? std::max(anchorRow_, row_) : -1; }

}  // namespace quorix
