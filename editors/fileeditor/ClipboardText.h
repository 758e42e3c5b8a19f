// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"

namespace quorix {

// The forms a range of bytes is copied in besides the raw bytes, and the
// text a paste reads bytes from.

// The most bytes copied or pasted at once: beyond it the window would
// freeze building the text, and a file is the better way (Save with an
// offset and a length, Open with an offset).
inline constexpr std::uint64_t kClipboardLimit = 16u << 20;

// "41 42 43", sixteen bytes to a line.
std::string hexClipboardText(const std::vector<std::uint8_t>& bytes);

// A C array of the bytes, twelve to a line:
//   const unsigned char data[3] = {
//       0x41, 0x42, 0x43,
//   };
std::string cArrayText(const std::vector<std::uint8_t>& bytes);

// The bytes a pasted text stands for: hex digits in pairs, separated by
// spaces, line breaks or commas, each group with or without "0x"; a C
// array is read between its braces. Refused, naming the first thing that
// is not a byte, for any other text (a paste must never guess).
Outcome<std::vector<std::uint8_t>> parseHexClipboardText(std::string_view text);

// "The selection holds 20 MiB; ..." when a copy or paste is too large.
std::string clipboardLimitText(std::uint64_t bytes);

}  // namespace quorix
