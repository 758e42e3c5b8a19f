// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "Signature.h"

namespace quorix {

// Checks identifySignature over (board type, m, d) triples. A row matches only when the type and m
// match and d matches, and for type 1 only the low 16 bits of d are compared. A miss reports
// "Unknown" followed by the eight-digit hex value of m and of d. recognised is true exactly when
// the maker name does not start with "Unknown".
TEST(Signature, EveryRowOfTheTableAndTheMisses) {
  struct Case {
    int type;
    uint32_t m, d;
    const char* maker;
    const char* chip;
  };
  const Case cases[] = {
      {0, 0x00800001, 0x44DA225B, "AMD", "AM29LV800BB"},
      {0, 0x00800001, 0x445B22DA, "AMD", "AM29LV800BT"},
      {1, 0x00010001, 0x123422AB, "AMD", "AM29F400BB"},  // only the low half counts
      {1, 0x00010001, 0x00002223, "AMD", "AM29F800BT"},
      {0, 0x00040020, 0x00DA005B, "SGS-THOMSON", "M29W800AB"},
      {1, 0x00040020, 0x00DA005B, "SGS-THOMSON", "M29W800AB"},
      {0, 0x00040020, 0x00EB00D7, "SGS-THOMSON", "M29W800AT"},
      {1, 0x00040020, 0x00EB00D7, "SGS-THOMSON", "M29W800AT"},
      // A match on m alone, or a row of the other type, is no match.
      {0, 0x00800001, 0x12345678, "Unknown 00800001", "Unknown 12345678"},
      {0, 0x00010001, 0x000022AB, "Unknown 00010001", "Unknown 000022AB"},
      {1, 0x00800001, 0x44DA225B, "Unknown 00800001", "Unknown 44DA225B"},
      {1, 0x04000020, 0x0000005B, "Unknown 04000020", "Unknown 0000005B"},
  };
  for (const Case& c : cases) {
    const SignatureNames names = identifySignature(c.type, c.m, c.d);
    EXPECT_EQ(names.maker, c.maker) << std::hex << c.m << " " << c.d;
    EXPECT_EQ(names.chip, c.chip) << std::hex << c.m << " " << c.d;
    EXPECT_EQ(names.recognised, std::string(c.maker).rfind("Unknown", 0) != 0);
  }
}

}  // namespace quorix
