// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// Every address, offset, length and fill value the user types is
// hexadecimal: one to eight digits, read as a 32-bit value. An empty text or
// any other character fails, so a bad field never turns into a zero.
std::optional<std::uint32_t> parseHexField(std::string_view text);

// The decimal reading of a field ("End address:" taken as a length): one or
// more digits 0-9 up to 4294967295.
std::optional<std::uint32_t> parseDecimalField(std::string_view text);

// The value of one hexadecimal digit (0-9, A-F, a-f), or -1 for any other
// character.
int hexDigitValue(char c);

// The keys the hexadecimal fields let through: 0-9, A-F, a-f.
bool isHexDigitKey(char key);

// The conversion error of a field that holds no hexadecimal (or decimal) number.
std::string notHexadecimalText(std::string_view text);
std::string notDecimalText(std::string_view text);

}  // namespace quorix
