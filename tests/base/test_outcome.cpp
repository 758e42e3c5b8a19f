// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Outcome.h"

namespace quorix {

// Success is told by ok(), never by the message: a value that happens to be
// empty is still a success, and a refusal never hands out a value.
TEST(Outcome, SuccessAndRefusalAreToldApartWhateverTheyHold) {
  const Outcome<std::string> empty = std::string();
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(*empty, "");

  const Outcome<std::string> refused = Failure{"Invalid value specified for offset."};
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "Invalid value specified for offset.");
  EXPECT_THROW((void)refused.value(), std::bad_optional_access);

  EXPECT_TRUE(succeeded().ok());
  const Outcome<> voidRefused = Failure{"No assigned workspace available !"};
  EXPECT_FALSE(voidRefused);
  EXPECT_EQ(voidRefused.message(), "No assigned workspace available !");
}

}  // namespace quorix
