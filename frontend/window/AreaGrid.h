// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>

namespace quorix {

// Where the area table's cells sit on its 696 x 433 drawing surface. A cell
// includes its left edge and excludes its right one.
namespace AreaGrid {
inline constexpr int kWidth = 696;
inline constexpr int kHeight = 433;

enum Column { Number, LockCell, AddressRange, Progress, Process, PgmLamp, ClrLamp, SkipLamp };
inline constexpr int kColumnCount = 8;
struct Span {
  int left, right;
};
inline constexpr std::array<Span, kColumnCount> kColumns = {
    {{5, 45}, {46, 71}, {72, 202}, {203, 387}, {388, 538}, {539, 588}, {589, 638}, {639, 688}}};
inline constexpr std::array<const char*, kColumnCount> kHeadings = {
    "Area", "", "Address Range", "Progress Indicator", "Process", "PGM", "CLR", "SKIP"};

inline constexpr int kHeadingTop = 5;
inline constexpr int kHeadingBottom = 25;
inline constexpr int kRowsTop = 27;
inline constexpr int kRowPitch = 21;
inline constexpr int kRowHeight = 20;
inline constexpr int kPaintedRows = 19;
inline constexpr int kFirstLampLeft = 539;
inline constexpr int kLampWidth = 50;

constexpr int rowTop(int row) { return kRowsTop + kRowPitch * row; }
constexpr int rowBottom(int row) { return rowTop(row) + kRowHeight; }
constexpr int pieceLeft(int piece) { return 213 + 15 * piece; }
// Heading text centred in the column, the half pixel rounded toward zero.
constexpr int centredLeft(int column, int textWidth) {
  return kColumns[column].left + (kColumns[column].right - kColumns[column].left - textWidth) / 2;
}
}  // namespace AreaGrid

}  // namespace quorix
