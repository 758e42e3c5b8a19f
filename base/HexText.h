// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>

namespace quorix {

// Hex text as the program's messages and listings print it: upper-case
// digits, zero-padded to a fixed width.

// Exactly `digits` hex digits of the low bits of `value`, written at `out`
// without a terminator: for columns built in place.
constexpr void putHexDigits(char* out, std::uint64_t value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xF];
}

// At least `digits` digits, more when the value needs them ("%0*llX").
inline std::string hexText(std::uint64_t value, int digits) {
  int needed = 1;
  for (std::uint64_t rest = value >> 4; rest != 0; rest >>= 4) ++needed;
  std::string text(static_cast<std::size_t>(needed > digits ? needed : digits), '0');
  putHexDigits(text.data(), value, static_cast<int>(text.size()));
  return text;
}

// A port address or register value: the low 16 bits as four digits.
inline std::string hex4(unsigned value) { return hexText(value & 0xFFFFu, 4); }

// A bus address, data word or file offset: eight digits ("%8.8X").
inline std::string hex8(std::uint64_t value) { return hexText(value, 8); }

}  // namespace quorix
