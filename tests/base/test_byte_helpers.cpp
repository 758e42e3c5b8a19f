// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <array>

#include "ByteOrder.h"
#include "HexText.h"

namespace quorix {

namespace {

// Bytes with the high bit set catch a shift of a promoted (signed) byte.
TEST(ByteOrder, WordsLandInTheirBytesAndComeBack) {
  using Four = std::array<std::uint8_t, 4>;
  Four bytes{};
  writeLittleEndian32(bytes.data(), 0x80FF0102u);
  EXPECT_EQ(bytes, (Four{0x02, 0x01, 0xFF, 0x80}));
  EXPECT_EQ(readLittleEndian32(bytes.data()), 0x80FF0102u);
  EXPECT_EQ(readLittleEndian16(bytes.data() + 2), 0x80FFu);

  writeBigEndian32(bytes.data(), 0x80FF0102u);
  EXPECT_EQ(bytes, (Four{0x80, 0xFF, 0x01, 0x02}));
  EXPECT_EQ(readBigEndian32(bytes.data()), 0x80FF0102u);
  EXPECT_EQ(readBigEndian16(bytes.data()), 0x80FFu);

  writeLittleEndian16(bytes.data(), 0xFE80);
  writeBigEndian16(bytes.data() + 2, 0xFE80);
  EXPECT_EQ(bytes, (Four{0x80, 0xFE, 0xFE, 0x80}));
}

TEST(HexText, PadsToTheWidthAndNeverCutsAValue) {
  EXPECT_EQ(hex8(0), "00000000");
  EXPECT_EQ(hex8(0xDEADBEEF), "DEADBEEF");
  EXPECT_EQ(hex8(0x1FFFFFFFFull), "1FFFFFFFF");
  EXPECT_EQ(hexText(0xABC, 2), "ABC");
  // A port value keeps to its 16 bits.
  EXPECT_EQ(hex4(0x378), "0378");
  EXPECT_EQ(hex4(0x12345), "2345");
  char column[3] = {'x', 'x', 'x'};
  putHexDigits(column, 0x1F5, 2);
  EXPECT_EQ(std::string(column, 3), "F5x");
}

}  // namespace

}  // namespace quorix
