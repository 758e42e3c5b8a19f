// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "HexCursor.h"
#include "HexLayout.h"

namespace quorix {

TEST(HexCursor, MovesStayInTheZoneAndSayWhenThePageMustScroll) {
  HexCursor cursor;
  ASSERT_TRUE(cursor.selectCell(32, 16));  // the last digit of the page
  EXPECT_EQ(cursor.right(), 1);
  EXPECT_EQ(cursor.column(), 1);
  EXPECT_EQ(cursor.row(), 16);
  ASSERT_TRUE(cursor.selectCell(1, 1));  // the first digit of the page
  EXPECT_EQ(cursor.left(), -1);
  EXPECT_EQ(cursor.column(), 32);
  EXPECT_EQ(cursor.row(), 1);

  ASSERT_TRUE(cursor.selectCell(49, 1));  // the last character of row 1
  EXPECT_EQ(cursor.right(), 0);
  EXPECT_EQ(cursor.column(), 34);
  EXPECT_EQ(cursor.row(), 2);
  EXPECT_EQ(cursor.up(), 0);
  EXPECT_EQ(cursor.up(), -1);

  // The address column, the header, the gap and the last column are no cursor places.
  for (const auto& [column, row] : {std::pair{0, 1}, {5, 0}, {33, 1}, {50, 1}, {5, 17}})
    EXPECT_FALSE(cursor.selectCell(column, row)) << column << "," << row;
  EXPECT_EQ(cursor.column(), 34);
  EXPECT_EQ(cursor.row(), 1);

  cursor.toByte(0x35);  // in the character zone: row 4, character 5
  EXPECT_EQ(cursor.row(), 4);
  EXPECT_EQ(cursor.column(), 39);
  cursor.switchZone();
  EXPECT_EQ(cursor.column(), 11);  // its high digit
  EXPECT_EQ(cursor.byteIndex(), 0x35);
}

TEST(HexCursor, ASelectionSpansTheCellsBetweenAnchorAndCursor) {
  HexCursor cursor;
  cursor.selectCell(5, 2);
  cursor.anchorSelection();
  cursor.down();
  cursor.right();
  EXPECT_TRUE(cursor.inSelection(5, 2));
  EXPECT_TRUE(cursor.inSelection(6, 3));
  EXPECT_FALSE(cursor.inSelection(7, 3));
  EXPECT_FALSE(cursor.inSelection(5, 4));
  EXPECT_EQ(cursor.firstSelectedRow(), 2);
  EXPECT_EQ(cursor.lastSelectedRow(), 3);
  cursor.clearSelection();
  EXPECT_FALSE(cursor.inSelection(5, 2));
}

TEST(GroupShading, FormsACheckerboard) {
  GroupShading shading;
  shading.setGroupBytes(2);
  // Row 1: bytes 0-1 light, 2-3 white, 4-5 light; row 2 the other way round.
  const bool row1[] = {true, true, false, false, true, true};
  for (int byte = 0; byte < 6; ++byte) {
    EXPECT_EQ(shading.shaded(2 * byte + 1, 1), row1[byte]) << byte;
    EXPECT_EQ(shading.shaded(2 * byte + 2, 1), row1[byte]) << byte;
    EXPECT_EQ(shading.shaded(34 + byte, 1), row1[byte]) << byte;
    EXPECT_EQ(shading.shaded(2 * byte + 1, 2), !row1[byte]) << byte;
  }
  shading.setGroupBytes(16);
  for (int column = 1; column <= 32; ++column) EXPECT_TRUE(shading.shaded(column, 1));
}

}  // namespace quorix
