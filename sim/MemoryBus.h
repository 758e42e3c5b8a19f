// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "BusDevice.h"

namespace quorix {

// The receiver's 32-bit memory bus as the box reaches it. Devices are asked in
// the order they were attached; an address nobody owns reads as bus noise and
// swallows writes, like a real bus with nothing selected.
class MemoryBus {
public:
  void attach(BusDevice& device) { devices_.push_back(&device); }
  // Called when the box pulls the receiver's reset line.
  void onReset(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

  uint32_t read(uint32_t address);
  void write(uint32_t address, uint32_t value);
  void reset();

  uint64_t readCount() const { return reads_; }
  uint64_t writeCount() const { return writes_; }

  // What an unowned address reads: varies with the address and never looks
  // like erased flash, so nothing mistakes an unmapped read for a good one.
  static uint32_t noise(uint32_t address);

private:
  std::vector<BusDevice*> devices_;
  std::vector<std::function<void()>> resetHooks_;
  uint64_t reads_ = 0;
  uint64_t writes_ = 0;
};

}  // namespace quorix
