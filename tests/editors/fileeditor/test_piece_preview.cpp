// SPDX-License-Identifier: GPL-2.0-or-later
// Where a file piece lands, as the preview shows it.
#include <gtest/gtest.h>

#include "PiecePreview.h"

namespace quorix {

TEST(PiecePreview, ShowsWhereAPieceLandsAndRefusesAMissingFile) {
  const PiecePreview p = previewPiece(0x800, "00000000", "10", "0");
  EXPECT_TRUE(p.fileFound);
  const std::uint32_t shown[] = {p.base, p.offset, p.start, p.length, p.end};
  const char* texts[] = {"   00000000", "   00000010", "   00000010", "   00000800", "   00000810"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(previewValueText(shown[i]), texts[i]);
  // The offset is an address with the base in it: the piece starts there.
  const PiecePreview based = previewPiece(0x800, "7FE00000", "7FE00000", "20");
  EXPECT_EQ(based.start, 0x7FE00000u);
  EXPECT_EQ(based.end, 0x7FE00020u);
  EXPECT_EQ(previewPiece(0x800, "7FE00000", "7FE00100", "0").end, 0x7FE00900u);
  EXPECT_FALSE(previewPiece(std::nullopt, "0", "0", "0").fileFound);
}

}  // namespace quorix
