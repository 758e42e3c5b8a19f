// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string_view>

#include "Outcome.h"

namespace quorix {

// A piece of the workspace as the Open and Save dialogs name it: the address
// of its first byte (base address included) and how many bytes it has, 0
// for as many as there are.
struct PieceRange {
  std::uint32_t address = 0;
  std::uint32_t length = 0;

  bool operator==(const PieceRange&) const = default;
};

// The first and last address of a stretch, both included, as the fill
// panel's Start and End name it.
struct AddressSpan {
  std::uint32_t first = 0;
  std::uint32_t last = 0;

  bool operator==(const AddressSpan&) const = default;
};

// The File Editor's hexadecimal fields read into numbers, each refused with
// the message the user knows for that field. Everything the user types
// becomes a number here and nowhere else.

// "Offset:" and "Length:" of the piece dialogs; an empty length is 0.
Outcome<PieceRange> readPieceFields(std::string_view offsetText, std::string_view lengthText);
// "Base address:".
Outcome<std::uint32_t> readBaseAddress(std::string_view text);
// "Jump to:".
Outcome<std::uint32_t> readJumpAddress(std::string_view text);
// Start and End of the integrity check: a field that is no hexadecimal
// number is named in the conversion error.
Outcome<AddressSpan> readCheckSpan(std::string_view startText, std::string_view endText);

}  // namespace quorix
