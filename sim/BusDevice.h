// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace quorix {

// Something on the simulated receiver's 32-bit memory bus. The bus offers every
// word access to its devices in turn; a device that owns the address answers
// and returns true, so devices never need to know about each other.
class BusDevice {
public:
  virtual ~BusDevice() = default;
  virtual bool read(uint32_t address, uint32_t& value) = 0;
  virtual bool write(uint32_t address, uint32_t value) = 0;
};

}  // namespace quorix
