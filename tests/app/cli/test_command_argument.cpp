// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "CommandArgument.h"

namespace quorix {

// Text before the first semicolon becomes the command text. Then param and control read as
// decimal, while address and value read as hex. So "control=12" gives 12, but "value=ff" gives
// 0xFF.
TEST(CommandArgument, FieldsAreDecimalOrHexAsDocumented) {
  const GuardMessage m = parseCommandArgument("DIAG;param=22;address=7FE00000;value=ff;control=12");
  EXPECT_EQ(m.getText(), "DIAG");
  EXPECT_EQ(m.param, 22);
  EXPECT_EQ(m.address, 0x7FE00000u);
  EXPECT_EQ(m.value, 0xFFu);
  EXPECT_EQ(m.control, 12u);

  const GuardMessage plain = parseCommandArgument("READ FIRMWARE");
  EXPECT_EQ(plain.getText(), "READ FIRMWARE");
  EXPECT_EQ(plain.param, 0);
  EXPECT_EQ(plain.address, 0u);
  // Fields left out stay zero, and param takes a sign, so "param=-1" gives -1.
  EXPECT_EQ(parseCommandArgument("SETHARDWARE;param=-1").param, -1);
}

// Every malformed field throws std::invalid_argument: a non-number, a "0x" prefix, nine hex
// digits, an empty value, a param too big for its type, an unknown name, or a name with no '='.
TEST(CommandArgument, BadFieldsAreRefusedByName) {
  for (const char* bad : {"DIAG;param=x", "DIAG;address=0x10", "DIAG;address=123456789",
                          "DIAG;value=", "DIAG;param=99999999999", "DIAG;colour=1", "DIAG;param"}) {
    EXPECT_THROW(parseCommandArgument(bad), std::invalid_argument) << bad;
  }
  // The message must quote the offending field as written, here "value=G1".
  try {
    parseCommandArgument("DIAG;value=G1");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("value=G1"), std::string::npos);
  }
}

}  // namespace quorix
