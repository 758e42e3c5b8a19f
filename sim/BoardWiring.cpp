// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardWiring.h"

namespace quorix {

namespace {

// Bus bit (0..15 of the upper half) that carries chip data bit i.
int busBitOf(int hardwareType, int chipBit) {
  if (hardwareType == 0) return (chipBit & 8) | (7 - (chipBit & 7));
  return chipBit < 8 ? 2 * chipBit : 2 * (chipBit - 8) + 1;
}

}  // namespace

uint16_t upperChipToBus(int hardwareType, uint16_t chipValue) {
  uint16_t bus = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (chipValue & (1u << bit)) bus |= static_cast<uint16_t>(1u << busBitOf(hardwareType, bit));
  return bus;
}

uint16_t busToUpperChip(int hardwareType, uint16_t busHalf) {
  uint16_t chip = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (busHalf & (1u << busBitOf(hardwareType, bit))) chip |= static_cast<uint16_t>(1u << bit);
  return chip;
}

}  // namespace quorix
