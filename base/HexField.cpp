// SPDX-License-Identifier: GPL-2.0-or-later
#include "HexField.h"

namespace quorix {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// At most eight digits fit 32 bits, so no shift loses a high digit: "1F" gives 0x1 and then 0x1F.
std::optional<std::uint32_t> parseHexField(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// Ten digits stay below 10^10 and fit 64 bits, so the 32-bit limit is checked once at the end:
// "4294967296" is refused.
std::optional<std::uint32_t> parseDecimalField(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

bool isHexDigitKey(char key) { return hexDigitValue(key) >= 0; }

// The text is quoted as typed, so an empty field shows as ''.
std::string notHexadecimalText(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid hexadecimal number.";
}

std::string notDecimalText(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid decimal number.";
}

}  // namespace quorix
