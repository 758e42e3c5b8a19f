// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <span>

namespace quorix {

class Link;

// One 32-bit write to a receiver register. Set-up sequences are kept as
// tables of these, written in order by writeRegisters.
struct RegisterWrite {
  uint32_t address;
  uint32_t value;
};

using RegisterWrites = std::span<const RegisterWrite>;

// One link transfer per entry, in table order.
void writeRegisters(Link& link, RegisterWrites writes);

}  // namespace quorix
