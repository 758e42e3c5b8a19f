// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace quorix {

// Where the bytes of a page stand in the hex grid: 16 lines of 16 bytes.
//
// Columns: 0 the line address, 1..32 one hex digit each (byte k of a line is
// columns 2k+1 and 2k+2), 33 a gap, 34..49 the characters, 50 empty. Rows:
// 0 the header, 1..16 the lines.
namespace hex_layout {

inline constexpr int kBytes = 256;
inline constexpr int kBytesPerRow = 16;
inline constexpr int kRows = 16;
inline constexpr int kFirstDigitColumn = 1;
inline constexpr int kLastDigitColumn = 32;
inline constexpr int kGapColumn = 33;
inline constexpr int kFirstCharColumn = 34;
inline constexpr int kLastCharColumn = 49;
inline constexpr int kEmptyColumn = 50;
inline constexpr int kColumns = 51;

constexpr bool isDigitColumn(int column) {
  return column >= kFirstDigitColumn && column <= kLastDigitColumn;
}
constexpr bool isCharColumn(int column) {
  return column >= kFirstCharColumn && column <= kLastCharColumn;
}
constexpr bool isByteCell(int column, int row) {
  return row >= 1 && row <= kRows && (isDigitColumn(column) || isCharColumn(column));
}
// The byte of its line that a digit or character column shows.
constexpr int byteOfColumn(int column) {
  return isCharColumn(column) ? column - kFirstCharColumn : (column - kFirstDigitColumn) / 2;
}
// The byte of the page that a byte cell shows.
constexpr int byteOfCell(int column, int row) {
  return (row - 1) * kBytesPerRow + byteOfColumn(column);
}
// The row that shows byte `k` of the page.
constexpr int rowOfByte(int k) { return k / kBytesPerRow + 1; }
// The high digit's column of byte `k` of a line, and its character column.
constexpr int digitColumnOf(int k) { return 2 * k + kFirstDigitColumn; }
constexpr int charColumnOf(int k) { return kFirstCharColumn + k; }

// The character cell of a byte: 21..7E as itself, everything else ".".
constexpr char shownCharacter(std::uint8_t byte) {
  return byte >= 0x21 && byte <= 0x7E ? static_cast<char>(byte) : '.';
}

}  // namespace hex_layout

// The light shade of the view modes: bytes in groups of 2, 4, 8 or 16 on a
// checkerboard of rows.
class GroupShading {
public:
  // Bytes per shaded group: 2, 4, 8 (at start) or 16.
  void setGroupBytes(int bytes) {
    hexMask_ = 2 * bytes;
    charMask_ = bytes;
  }
  int groupBytes() const { return charMask_; }
  // Whether a byte cell has the light group shade (before a changed mark).
  bool shaded(int column, int row) const {
    const bool bit = hex_layout::isCharColumn(column)
                         ? ((column - hex_layout::kFirstCharColumn) & charMask_) != 0
                         : ((column - hex_layout::kFirstDigitColumn) & hexMask_) != 0;
    return bit == (row % 2 == 0);
  }

private:
  int hexMask_ = 16;
  int charMask_ = 8;
};

}  // namespace quorix
