#pragma once
#include <cstdint>
#include <string>

namespace quorix {

// Names the flash chips from their autoselect codes: m read at the chip base,
// d at chip base + 4. The hardware type's own rows are searched first, then
// the rows of chips found on either type. Unknown codes are named
// "Unknown XXXXXXXX" with their hex value, maker first.
struct SignatureNames {
  std::string maker;
  std::string chip;
  bool recognised;
};

SignatureNames identifySignature(int hardwareType, uint32_t m, uint32_t d);

}  // namespace quorix
