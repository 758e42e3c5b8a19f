// SPDX-License-Identifier: GPL-2.0-or-later
#include "BlockBounds.h"

#include "HexText.h"

namespace quorix {

namespace {

struct Memory {
  const char* name;
  uint32_t first;
  uint32_t size;
};

constexpr uint32_t kLargestMemory = 0x200000;  // the 2 MiB flash of hardware type 0

// The type-1 flash (1 MiB at 0x7FF00000) lies inside the type-0 window and
// ends where it does, so the wider window bounds both.
constexpr Memory kMemories[] = {
    {"the flash", 0x7FE00000, 0x200000},
    {"the on-chip RAM", 0x80000000, 0x10000},
    {"the flash (channel-list window)", 0xC0000000, 0x200000},
};

std::string bytes(uint64_t count) { return std::to_string(count) + " bytes"; }

}  // namespace

std::string blockRangeRefusal(uint32_t address, uint32_t count) {
  const uint64_t end = uint64_t{address} + count;
  for (const Memory& memory : kMemories) {
    const uint64_t memoryEnd = uint64_t{memory.first} + memory.size;
    if (address < memory.first || address >= memoryEnd) continue;
    if (end <= memoryEnd) return "";
    return bytes(count) + " from " + hex8(address) + " run past the end of " + memory.name +
           " at " + hex8(static_cast<uint32_t>(memoryEnd - 1)) + " (at most " +
           bytes(memoryEnd - address) + " from there)";
  }
  if (end > 0x100000000ull)
    return bytes(count) + " from " + hex8(address) + " run past the end of the bus";
  if (count > kLargestMemory)
    return bytes(count) + " is more than the largest memory of the receivers (" +
           bytes(kLargestMemory) + ")";
  return "";
}

}  // namespace quorix
