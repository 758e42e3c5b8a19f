// SPDX-License-Identifier: GPL-2.0-or-later
// Seeded random damage to small valid images: whatever the bytes, a load
// ends with rows that keep their columns and a count the image can hold.
// The same checks back the fuzz target; this test runs on every build.
#include <gtest/gtest.h>

#include <random>

#include "ChannelTables.h"
#include "TableInvariants.h"
#include "TestImages.h"

namespace quorix {

namespace {

std::vector<TestImage> baseImages() {
  std::vector<TestImage> images;
  images.push_back(usualImage({{}, {.tpIndex = 255}, {.name = "RADIO", .vpid = 0xFFFF}},
                              {{}, {.tid = 0, .nid = 0, .channels = 0}, {.tuningFlags = 0}}));
  TestImage layered(0x30100);
  layered.channels(0x10000, {{}, {}}).transponders(0x20000, {{}}).channels(0x30000, {{}});
  images.push_back(layered);
  return images;
}

// Damage where the reader looks: markers, length words and the first records.
void mutate(std::vector<std::uint8_t>& bytes, std::mt19937& random) {
  const int edits = std::uniform_int_distribution<int>(1, 12)(random);
  for (int i = 0; i < edits; ++i) {
    const std::size_t section = 0x10000 * std::uniform_int_distribution<std::size_t>(1, 3)(random);
    const std::size_t at =
        section + std::uniform_int_distribution<std::size_t>(0x20, 0x100)(random);
    if (at >= bytes.size()) continue;
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
      case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
      case 1: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
      case 2: bytes[at] = 0; break;
      case 3: bytes[at] = 0xFF; break;
    }
  }
  if (random() % 4 == 0) {  // cut the image somewhere after the first section
    bytes.resize(std::uniform_int_distribution<std::size_t>(0x10000, bytes.size())(random));
  }
}

TEST(ChannelMutation, DamagedImagesLoadIntoWellFormedRows) {
  std::mt19937 random(20240611);
  const std::vector<TestImage> bases = baseImages();
  int completed = 0, failed = 0, warned = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = bases[round % bases.size()].bytes;
    mutate(bytes, random);
    const NumberMode mode = round % 2 ? NumberMode::Hexadecimal : NumberMode::Decimal;
    const ChannelTables tables = loadChannelTables(std::span<const std::uint8_t>(bytes), mode);
    const std::string violation = tableInvariantViolation(tables, bytes.size());
    ASSERT_EQ(violation, "") << "round " << round;
    (tables.ok() ? completed : failed)++;
    if (!tables.warnings.empty()) ++warned;
  }
  // The damage must reach both outcomes, or the test proves little.
  EXPECT_GT(completed, 50);
  EXPECT_GT(failed, 50);
  EXPECT_GT(warned, 50);
}

}  // namespace

}  // namespace quorix
