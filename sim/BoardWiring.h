// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace quorix {

// How the second flash chip's data lines reach the upper half of the 32-bit
// bus. The first chip sits straight on bits 0..15.
//   type 0: each byte of the chip arrives with its bit order reversed
//           (chip bit i of a byte on bus bit 7 - i of the same byte);
//   type 1: chip bit i (0..7) on bus bit 2i, chip bit 8 + i on bus bit 2i + 1.
// Both are pure permutations, so erased cells still read 0xFFFF and clearing
// bits on one side clears bits on the other.
uint16_t upperChipToBus(int hardwareType, uint16_t chipValue);
uint16_t busToUpperChip(int hardwareType, uint16_t busHalf);

}  // namespace quorix
