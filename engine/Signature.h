#pragma once
#include <cstdint>
#include <span>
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

// One row of the chip table.
inline constexpr int kEitherType = -1;
struct SignatureEntry {
  int hardwareType;  // or kEitherType
  uint32_t manufacturer;
  uint32_t deviceMask;  // type-1 AMD chips are identified by the low half only
  uint32_t device;
  const char* maker;
  const char* chip;
};
std::span<const SignatureEntry> signatureTable();

}  // namespace quorix
