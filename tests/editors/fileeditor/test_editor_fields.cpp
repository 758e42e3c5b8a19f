// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "EditorFields.h"
#include "EditorTexts.h"
#include "OutcomeAssertions.h"

namespace quorix {

// Either letter case is read, and fewer than eight digits are fine. An empty length reads as 0,
// while an empty offset is refused below.
TEST(EditorFields, PieceFieldsReadAsHexadecimalWithAnEmptyLengthForAll) {
  const struct {
    const char *offset, *length;
    PieceRange piece;
  } good[] = {
      {"00080010", "", {0x00080010, 0}},    {"0", "0", {0, 0}},
      {"ffffffff", "FFFFFFFF", {~0u, ~0u}}, {"1", "80000000", {1, 0x80000000}},
      {"AbC", "10", {0xABC, 0x10}},
  };
  for (const auto& c : good) {
    // The assert stops this case before *read is reached on a failed Outcome.
    const Outcome<PieceRange> read = readPieceFields(c.offset, c.length);
    ASSERT_TRUE(Succeeded(read)) << c.offset << " " << c.length;
    EXPECT_EQ(*read, c.piece) << c.offset << " " << c.length;
  }
  // The offset is checked first: a bad offset is named even when the length is bad too.
  const struct {
    // The message is the exact refusal text the Outcome must carry.
    const char *offset, *length, *message;
  } bad[] = {
      {"", "0", editor_text::kInvalidOffset},
      {"0008000G", "0", editor_text::kInvalidOffset},
      {"123456789", "0", editor_text::kInvalidOffset},
      {" 10", "0", editor_text::kInvalidOffset},
      {"-1", "0", editor_text::kInvalidOffset},
      {"Z", "Z", editor_text::kInvalidOffset},
      {"00080000", "XYZ", editor_text::kInvalidLength},
      {"0", "100000000", editor_text::kInvalidLength},
      {"0", "0x10", editor_text::kInvalidLength},
  };
  // These refusals cover nine digits, a leading space, a minus sign and a 0x prefix, none of which
  // is read as a number.
  for (const auto& c : bad)
    EXPECT_TRUE(RefusedWith(readPieceFields(c.offset, c.length), c.message))
        << c.offset << " " << c.length;
}

// Both readers refuse the same texts, but each carries its own message, so the user learns which
// field was wrong.
TEST(EditorFields, EachAddressFieldHasItsOwnRefusal) {
  EXPECT_EQ(*readBaseAddress("00080000"), 0x00080000u);
  EXPECT_EQ(*readJumpAddress("7fe00000"), 0x7FE00000u);
  // These are an empty field, a non-hex digit, and nine digits, which do not fit 32 bits.
  for (const char* text : {"", "G", "100000000"}) {
    EXPECT_TRUE(RefusedWith(readBaseAddress(text), editor_text::kInvalidBase)) << text;
    EXPECT_TRUE(RefusedWith(readJumpAddress(text), editor_text::kInvalidJump)) << text;
  }
}

TEST(EditorFields, TheCheckSpanNamesTheFieldThatIsNoNumber) {
  EXPECT_EQ(*readCheckSpan("100", "1FF"), (AddressSpan{0x100, 0x1FF}));
  // An End below Start is still a span: the check runs its first step.
  EXPECT_EQ(*readCheckSpan("1FF", "100"), (AddressSpan{0x1FF, 0x100}));
  // Unlike the other fields, this refusal quotes the offending text in single quotes, and an empty
  // field shows as ''.
  EXPECT_TRUE(RefusedWith(readCheckSpan("1X", "1FF"), "'1X' is not a valid hexadecimal number."));
  EXPECT_TRUE(RefusedWith(readCheckSpan("100", ""), "'' is not a valid hexadecimal number."));
}

}  // namespace quorix
