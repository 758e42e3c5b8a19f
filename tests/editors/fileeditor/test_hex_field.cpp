/*
 * Tests for the field parsers and the piece preview. parseHexField and parseDecimalField turn
 * typed text into an optional 32-bit value, with nullopt for any text they refuse. previewPiece
 * works out a piece's start and end from a file size and three typed fields, and previewValueText
 * formats each value for display.
 */
#include <gtest/gtest.h>

#include "HexField.h"

namespace quorix {

TEST(HexField, ReadsOneToEightDigitsAndRefusesEverythingElse) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"0", 0u},
      {"1234567", 0x1234567u},
      {"fFfFfFfF", 0xFFFFFFFFu},
      {"80000000", 0x80000000u},
      {"", std::nullopt},
      {"123456789", std::nullopt},  // nine digits do not fit the field
      {"12G4", std::nullopt},
      {" 12", std::nullopt},
      {"-1", std::nullopt},
      {"$10", std::nullopt},
  };
  // Each failure prints the text in quotes, so an empty input or a leading space stays visible.
  for (const auto& c : cases) EXPECT_EQ(parseHexField(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexField, DecimalReadingRefusesHexDigitsAndOverflow) {
  EXPECT_EQ(parseDecimalField("10"), 10u);
  EXPECT_EQ(parseDecimalField("4294967295"), 0xFFFFFFFFu);
  // 4294967296 is one past the largest 32-bit value, so it is refused rather than wrapped to 0.
  EXPECT_EQ(parseDecimalField("4294967296"), std::nullopt);
  EXPECT_EQ(parseDecimalField("1A"), std::nullopt);
  EXPECT_EQ(parseDecimalField(""), std::nullopt);
}

}  // namespace quorix

#include "PiecePreview.h"

namespace quorix {

TEST(PiecePreview, ShowsWhereAPieceLandsAndRefusesAMissingFile) {
  // The length field "0" is shown as the file size, 0x800, so the end is 0x10 + 0x800 = 0x810.
  const PiecePreview p = previewPiece(0x800, "00000000", "10", "0");
  EXPECT_TRUE(p.fileFound);
  const std::uint32_t shown[] = {p.base, p.offset, p.start, p.length, p.end};
  const char* texts[] = {"   00000000", "   00000010", "   00000010", "   00000800", "   00000810"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(previewValueText(shown[i]), texts[i]);
  // Here the start is 0x100 + 0x10 and the end is 0x100 + 0x10 + 0x20 = 0x130.
  EXPECT_EQ(previewPiece(0x800, "100", "10", "20").end, 0x130u);
  // With no file size, fileFound is false.
  EXPECT_FALSE(previewPiece(std::nullopt, "0", "0", "0").fileFound);
}

}  // namespace quorix
