// SPDX-License-Identifier: GPL-2.0-or-later
#include "PortPins.h"

#include <initializer_list>
#include <utility>

namespace quorix {

namespace {
constexpr uint32_t kSetOffset = 4;
constexpr uint32_t kClearOffset = 8;
}  // namespace

uint32_t* PortPins::registerFor(uint32_t base) {
  switch (base) {
    case kOutput: return &output_;
    case kConfig0: return &config0_;
    case kConfig1: return &config1_;
    case kConfig2: return &config2_;
    default: return nullptr;
  }
}

bool PortPins::write(uint32_t address, uint32_t value) {
  // Each block has its readback register at its base, set at +4 and clear at +8. The input
  // register at +0x10 matches none of these and falls through to false.
  for (uint32_t base : {kOutput, kConfig0, kConfig1, kConfig2}) {
    uint32_t* reg = registerFor(base);
    if (address == base + kSetOffset) {
      *reg |= value;
      return true;
    }
    if (address == base + kClearOffset) {
      *reg &= ~value;
      return true;
    }
    if (address == base) {
      return true;  // the plain register is read-only; writes are dropped
    }
  }
  return false;
}

bool PortPins::read(uint32_t address, uint32_t& value) const {
  for (auto [base, reg] : {std::pair{kOutput, output_}, std::pair{kConfig0, config0_},
                           std::pair{kConfig1, config1_}, std::pair{kConfig2, config2_}}) {
    // All three addresses of a block read back the same register, so reading a set or clear
    // address shows the current value.
    if (address == base || address == base + kSetOffset || address == base + kClearOffset) {
      value = reg;
      return true;
    }
  }
  return false;
}

PortPins::Function PortPins::function(unsigned pin) const {
  const bool c0 = (config0_ >> pin) & 1u;
  const bool c2 = (config2_ >> pin) & 1u;
  // c0 alone decides whether the pin is an input; c2 matters only once c0 is set, and c1 is never
  // read. For example, configuration 5 (c2=1, c0=1) gives Peripheral, 3 gives Output and 4 gives
  // Input.
  if (!c0) {
    return Function::Input;
  }
  return c2 ? Function::Peripheral : Function::Output;
}

}  // namespace quorix
