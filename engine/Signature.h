// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quorix {

// One write cycle of a chip command sequence: the command byte and which of
// the command addresses it goes to (Any: the chip ignores the address; the
// guard then uses the first command address, which lies inside both chips).
enum class CommandAddress { First, Second, Any };
struct CommandCycle {
  CommandAddress address;
  uint8_t command;
};

// A chip's unlock bypass: after the enter sequence a word is programmed with
// the program cycle and the address/data write alone, until the exit sequence
// returns the chip to reading the array.
struct UnlockBypass {
  std::array<CommandCycle, 3> enter;
  CommandCycle program;
  std::array<CommandCycle, 2> exit;
};

// Where a chip keeps its small boot sectors: at the bottom of its addresses
// (the layout the area table follows) or at the top.
enum class BootSectors { Bottom, Top };

// Names the flash chips from their autoselect codes: m read at the chip base,
// d at chip base + 4. The hardware type's own rows are searched first, then
// the rows of chips found on either type. Unknown codes are named
// "Unknown XXXXXXXX" with their hex value, maker first.
struct SignatureNames {
  std::string maker;
  std::string chip;
  bool recognised;
  // The chip's unlock bypass; nullptr for a chip without one and for an
  // unknown chip, which are always programmed word by word in full.
  const UnlockBypass* unlockBypass = nullptr;
  // Unknown chips are taken for the area table's own layout.
  BootSectors bootSectors = BootSectors::Bottom;
};

SignatureNames identifySignature(int hardwareType, uint32_t m, uint32_t d);

// The row of the chip named `chip` as a recognised signature; not
// recognised when no row has that name.
SignatureNames signatureOfChip(const std::string& chip);

class Target;
// Autoselect, the two codes, read-array: the chips as the target's board sees them.
SignatureNames readChipSignature(Target& target);

// One row of the chip table.
inline constexpr int kEitherType = -1;
struct SignatureEntry {
  int hardwareType;  // or kEitherType
  uint32_t manufacturer;
  uint32_t deviceMask;  // type-1 AMD chips are identified by the low half only
  uint32_t device;
  const char* maker;
  const char* chip;
  const UnlockBypass* unlockBypass;  // nullptr: the chip has none
  BootSectors bootSectors;
};
std::span<const SignatureEntry> signatureTable();

}  // namespace quorix
