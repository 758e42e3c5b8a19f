// SPDX-License-Identifier: GPL-2.0-or-later
// The EEPROM chip and its image on their own: what the simulator's owner relies
// on to load, save and show a demo receiver.

#include "Eeprom24C16.h"
#include "EepromDemoImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quorix {

namespace {

TEST(Eeprom24C16, RejectsImagesOfTheWrongSize) {
  for (std::size_t size : {0u, 2047u, 2049u, 4096u}) {
    EXPECT_THROW(Eeprom24C16(std::vector<uint8_t>(size)), std::invalid_argument) << size;
  }
  EXPECT_NO_THROW(Eeprom24C16(std::vector<uint8_t>(2048)));
}

TEST(Eeprom24C16, DemoImageIsAFilledConfigurationTheSameEveryTime) {
  const auto image = demoEepromImage();
  ASSERT_EQ(image.size(), Eeprom24C16::kSize);
  EXPECT_EQ(image, demoEepromImage());
  EXPECT_EQ(std::string(image.begin(), image.begin() + 16), "DEMO RECEIVER CF");
  for (std::size_t block = 1; block < 8; ++block) {
    EXPECT_EQ(std::string(image.begin() + block * 256, image.begin() + block * 256 + 4),
              "BLK" + std::to_string(block));
  }
  EXPECT_LT(std::count(image.begin(), image.end(), 0xFF), 512);
}

}  // namespace

}  // namespace quorix
