// SPDX-License-Identifier: GPL-2.0-or-later
#include "MemoryBus.h"

namespace quorix {

uint32_t MemoryBus::read(uint32_t address) {
  ++reads_;
  uint32_t value = 0;
  // The first device that claims the address answers and later ones are not asked, so attach order
  // decides between overlapping devices.
  for (BusDevice* device : devices_)
    if (device->read(address, value)) return value;
  // The noise depends only on the address, so the same unowned address reads the same value every
  // time.
  return noise(address);
}

void MemoryBus::write(uint32_t address, uint32_t value) {
  ++writes_;
  for (BusDevice* device : devices_)
    if (device->write(address, value)) return;
}

void MemoryBus::reset() {
  for (auto& hook : resetHooks_) hook();
}

uint32_t MemoryBus::noise(uint32_t address) {
  uint32_t x = address * 0x9E3779B1u;
  x ^= x >> 15;
  x *= 0x85EBCA77u;
  x ^= x >> 13;
  // An all-ones result is swapped for a fixed pattern.
  return x == 0xFFFFFFFFu ? 0xA5A5A5A5u : x;
}

}  // namespace quorix
