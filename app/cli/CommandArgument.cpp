// SPDX-License-Identifier: GPL-2.0-or-later
#include "CommandArgument.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace quorix {

namespace {

// Always returns at least one field and keeps empty ones: "A;;B" gives "A", "", "B", and a
// trailing semicolon gives an empty last field.
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto semicolon = line.find(';', start);
    parts.push_back(line.substr(start, semicolon - start));
    if (semicolon == std::string::npos) return parts;
    start = semicolon + 1;
  }
}

// Typed numbers are up to eight hex digits (32-bit) or a signed 32-bit decimal.
uint32_t parseNumber(const std::string& field, const std::string& digits, int base) {
  // A minus sign is accepted only in decimal; in hex it makes from_chars fail.
  const bool negative = base == 10 && !digits.empty() && digits[0] == '-';
  const char* first = digits.data() + (negative ? 1 : 0);
  const char* last = digits.data() + digits.size();
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value, base);
  // A negative decimal may reach magnitude 2^31, so "-2147483648" gives 0x80000000, while a
  // positive one stops at 0x7FFFFFFF.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  // Counts digits, not value, so "000000001" is refused even though it fits.
  const bool tooLong = base == 16 && (last - first) > 8;
  // Empty digits fail here, including a known key with no "=".
  if (first == last || error != std::errc() || end != last || value > limit || tooLong)
    throw std::invalid_argument("bad " + std::string(base == 16 ? "hexadecimal" : "decimal") +
                                " number in field \"" + field + "\"");
  // Negation wraps to two's complement, e.g. "-1" gives 0xFFFFFFFF.
  return static_cast<uint32_t>(negative ? 0 - value : value);
}

}  // namespace

GuardMessage parseCommandArgument(const std::string& line) {
  const std::vector<std::string> parts = splitFields(line);
  // parts[0] always exists because splitFields returns at least one field.
  if (parts[0].size() > GuardMessage::kMaxText)
    throw std::invalid_argument("command text longer than 100 characters");
  GuardMessage command = GuardMessage::withText(parts[0]);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& field = parts[i];
    const auto equals = field.find('=');
    const std::string key = field.substr(0, equals);
    const std::string digits = equals == std::string::npos ? "" : field.substr(equals + 1);
    // The key is everything before the first "=", and a repeated key overrides the earlier one.
    if (key == "param")
      command.param = static_cast<int32_t>(parseNumber(field, digits, 10));
    else if (key == "control")
      command.control = parseNumber(field, digits, 10);
    else if (key == "address")
      command.address = parseNumber(field, digits, 16);
    else if (key == "value")
      command.value = parseNumber(field, digits, 16);
    else
      throw std::invalid_argument("unknown field \"" + field +
                                  "\" (param, address, value, control)");
  }
  return command;
}

}  // namespace quorix
