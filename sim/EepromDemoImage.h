// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <vector>

namespace quorix {

// The configuration EEPROM of the demo receiver (2048 bytes), the same on
// every run: a readable header and settings in block 0, and in blocks 1 to 7 a
// label followed by a pattern in which neighbouring bytes differ, so that a
// shifted, truncated or block-swapped read shows at once.
std::vector<uint8_t> demoEepromImage();

}  // namespace quorix
