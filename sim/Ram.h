// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BusDevice.h"

namespace quorix {

// Plain word-wide RAM that answers from power-on without any set-up: the
// receiver's on-chip memory, where diagnostics and block transfers land.
class Ram : public BusDevice {
public:
  static constexpr uint32_t kOnChipBase = 0x80000000;
  static constexpr uint32_t kOnChipSize = 0x10000;

  Ram(uint32_t base, uint32_t size) : base_(base), words_(size / 4, 0) {}

  bool read(uint32_t address, uint32_t& value) override {
    if (!owns(address)) return false;
    value = words_[index(address)];
    return true;
  }
  bool write(uint32_t address, uint32_t value) override {
    if (!owns(address)) return false;
    words_[index(address)] = value;
    return true;
  }

private:
  bool owns(uint32_t address) const { return address - base_ < words_.size() * 4; }
  size_t index(uint32_t address) const { return (address - base_) / 4; }

  uint32_t base_;
  std::vector<uint32_t> words_;
};

}  // namespace quorix
