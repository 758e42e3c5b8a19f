// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "HexLayout.h"

namespace quorix {

// The cursor of the hex grid and the cells selected from an anchor to it.
// The cursor stands on a digit (the hex zone) or on a character (the
// character zone) and stays in its zone when it moves. A move past the
// first or last row keeps the row and says how many lines the page must
// scroll (-1, 0 or +1); the page does the scrolling.
class HexCursor {
public:
  int column() const { return column_; }
  int row() const { return row_; }
  bool inDigits() const { return hex_layout::isDigitColumn(column_); }
  // The byte of the page under the cursor (0..255).
  int byteIndex() const { return hex_layout::byteOfCell(column_, row_); }

  // A cell chosen by the grid itself (a click): the address column, the
  // header, the gap and the last column are refused.
  bool selectCell(int column, int row);
  // Byte `k` of the page, in the cursor's zone, on the high digit.
  void toByte(int k);
  // Byte `k` of the cursor's line, in the cursor's zone, on the high digit.
  void toByteOfLine(int k) { column_ = zoneColumnOf(k); }
  // The same byte in the other zone.
  void switchZone();

  int right();     // the next cell of the zone; off the line's end to the next line
  int left();      // the cell before; off the line's start to the end of the line above
  int nextLine();  // the first cell of the zone on the next line
  int down();
  int up();

  // A range selection (Shift with the arrow keys, or the mouse dragged):
  // the bytes from the anchor's to the cursor's, within the page. The page
  // keeps the same range in file offsets for copying.
  void anchorSelection() {
    if (anchorColumn_ < 0) anchorColumn_ = column_, anchorRow_ = row_;
  }
  void clearSelection() { anchorColumn_ = anchorRow_ = -1; }
  bool hasSelection() const { return anchorColumn_ >= 0; }
  bool inSelection(int column, int row) const;
  // The rows the selection spans, first and last; (0, -1) without one.
  int firstSelectedRow() const;
  int lastSelectedRow() const;

private:
  int zoneColumnOf(int k) const {
    return inDigits() ? hex_layout::digitColumnOf(k) : hex_layout::charColumnOf(k);
  }

  int column_ = hex_layout::kFirstDigitColumn;
  int row_ = 1;
  int anchorColumn_ = -1;
  int anchorRow_ = -1;
};

}  // namespace quorix
