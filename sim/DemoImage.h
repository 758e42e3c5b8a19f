// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

// The flash content of the demo receiver, the same on every run, laid out as a
// receiver's firmware is: boot code in the small sectors, the transponder table
// in the section at 0x10000 and the channel table in the one at 0x20000,
// the main program from 0x40000 with its identification after "BEGINNING_ID",
// and erased sectors at the top of the flash.
namespace DemoImage {

inline constexpr uint32_t kTransponderSection = 0x10000;
inline constexpr uint32_t kChannelSection = 0x20000;
inline constexpr uint32_t kIdentificationOffset = 0x40100;

std::string firmwareIdentification(int hardwareType);
// size is the flash size of the hardware type (2 MiB for type 0, 1 MiB for type 1).
std::vector<uint8_t> flashImage(int hardwareType, uint32_t size);

}  // namespace DemoImage

}  // namespace quorix
