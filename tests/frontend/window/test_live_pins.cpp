// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "LivePins.h"

namespace quorix {
namespace {

using Shade = LivePins::Shade;
constexpr uint8_t kDataValid = LivePins::kDataValidBit;
constexpr uint8_t kRxAck = LivePins::kRxAckBit;

// The shades one input shows over a run of status bytes.
std::vector<Shade> shades(LivePins& pins, LivePins::Input input, const std::vector<uint8_t>& run) {
  std::vector<Shade> out;
  for (uint8_t status : run) out.push_back(pins.tick(status)[input].shade);
  return out;
}

TEST(LivePins, AChangeIsMarkedAndHeldForFifteenTicksThenTheLineGoesQuiet) {
  LivePins pins;
  // The first tick compares with the all-low start.
  const std::vector<uint8_t> run(1 + LivePins::kHoldTicks + 2, kDataValid);
  const auto seen = shades(pins, LivePins::DataValid, run);
  EXPECT_EQ(seen.front(), Shade::Changed);
  for (int tick = 1; tick <= LivePins::kHoldTicks; ++tick)
    EXPECT_EQ(seen[tick], Shade::Keep) << tick;
  EXPECT_EQ(seen[LivePins::kHoldTicks + 1], Shade::Unchanged);
  EXPECT_EQ(seen[LivePins::kHoldTicks + 2], Shade::Unchanged);
}

// A second change inside the hold time neither restarts it nor is marked
// afterwards: the mark counts from the first change.
TEST(LivePins, ASecondChangeWithinTheHoldTimeDoesNotExtendIt) {
  LivePins pins;
  std::vector<uint8_t> run;
  run.push_back(0);       // quiet
  run.push_back(kRxAck);  // change: marked
  for (int i = 0; i < 5; ++i) run.push_back(kRxAck);
  run.push_back(0);  // changes back inside the hold
  while (run.size() < 1 + 1 + LivePins::kHoldTicks + 1) run.push_back(0);
  run.push_back(0);
  const auto seen = shades(pins, LivePins::RxAck, run);
  EXPECT_EQ(seen[0], Shade::Unchanged);
  EXPECT_EQ(seen[1], Shade::Changed);
  for (size_t tick = 2; tick < 2 + LivePins::kHoldTicks; ++tick)
    EXPECT_EQ(seen[tick], Shade::Keep) << tick;
  EXPECT_EQ(seen[2 + LivePins::kHoldTicks], Shade::Unchanged);
}

TEST(LivePins, TheTwoInputsHaveTheirOwnLevelsAndHoldCounters) {
  LivePins pins;
  auto first = pins.tick(kDataValid | 0x87);  // the other status pins are not ours
  EXPECT_TRUE(first[LivePins::DataValid].level);
  EXPECT_FALSE(first[LivePins::RxAck].level);
  EXPECT_EQ(first[LivePins::DataValid].shade, Shade::Changed);
  EXPECT_EQ(first[LivePins::RxAck].shade, Shade::Unchanged);
  auto second = pins.tick(kDataValid | kRxAck | 0x87);
  EXPECT_EQ(second[LivePins::DataValid].shade, Shade::Keep);
  EXPECT_EQ(second[LivePins::RxAck].shade, Shade::Changed);
  EXPECT_TRUE(second[LivePins::RxAck].level);
}

}  // namespace
}  // namespace quorix
