// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include "BusDevice.h"
#include "FlashChip.h"
#include "SimOptions.h"

namespace quorix {

class MemoryInterface;

// The receiver's flash: two 16-bit chips side by side on the 32-bit bus, the
// second one through the board wiring of the hardware type. Type 0 has two
// 1 MiB chips at 0x7FE00000; type 1 two 512 KiB chips at 0x7FF00000, also
// decoded at 0xC0000000. The bank answers only while the memory interface is
// set up. Offsets below are bytes from the chip base; the image is the bus's
// view, one little-endian word per 4 bytes.
class FlashBank : public BusDevice {
public:
  FlashBank(const SimOptions& options, const MemoryInterface& memoryInterface);

  bool read(uint32_t address, uint32_t& value) override;
  bool write(uint32_t address, uint32_t value) override;
  void hardwareReset();

  static uint32_t chipBase(int hardwareType) { return hardwareType == 0 ? 0x7FE00000 : 0x7FF00000; }
  static uint32_t sizeFor(int hardwareType) { return hardwareType == 0 ? 0x200000 : 0x100000; }
  static constexpr uint32_t kChannelListAlias = 0xC0000000;

  uint32_t size() const { return sizeFor(type_); }
  uint32_t word(uint32_t offset) const;
  std::vector<uint8_t> image() const;
  void loadImage(
      const std::vector<uint8_t>& bytes);  // throws std::invalid_argument on a wrong size

  std::vector<uint32_t> sectorOffsets() const;
  bool isProtected(uint32_t offset) const;
  void protectSector(uint32_t offset);  // offsets must lie inside the bank
  // The sector holding `offset` fails every erase, or every program.
  void failErasing(uint32_t offset);
  void failProgramming(uint32_t offset);

  uint64_t eraseCount() const { return erases_; }
  // Words programmed with the full command sequence, and through unlock bypass.
  uint64_t programCount() const { return programs_; }
  uint64_t bypassProgramCount() const { return bypassPrograms_; }
  // Either chip is in unlock bypass mode (they only ever enter it together).
  bool inBypass() const { return low_.inBypass() || high_.inBypass(); }
  bool modified() const { return modified_; }
  void clearModified() { modified_ = false; }

private:
  bool decode(uint32_t address, uint32_t& wordAddress) const;
  void checkOffset(uint32_t offset) const;

  int type_;
  const MemoryInterface& memoryInterface_;
  FlashChip low_;
  FlashChip high_;
  uint64_t erases_ = 0;
  uint64_t programs_ = 0;
  uint64_t bypassPrograms_ = 0;
  bool modified_ = false;
};

}  // namespace quorix
