// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "HexField.h"

namespace quorix {

// parseHexField takes one to eight hex digits in either case, so every 32-bit value fits. A
// prefix, sign, space or empty text is refused.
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
  for (const auto& c : cases) EXPECT_EQ(parseHexField(c.text), c.value) << '"' << c.text << '"';
}

// parseDecimalField accepts up to 4294967295 (0xFFFFFFFF). One more overflows and is refused, as
// are hex digits and empty text.
TEST(HexField, DecimalReadingRefusesHexDigitsAndOverflow) {
  EXPECT_EQ(parseDecimalField("10"), 10u);
  EXPECT_EQ(parseDecimalField("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(parseDecimalField("4294967296"), std::nullopt);
  EXPECT_EQ(parseDecimalField("1A"), std::nullopt);
  EXPECT_EQ(parseDecimalField(""), std::nullopt);
}

}  // namespace quorix
