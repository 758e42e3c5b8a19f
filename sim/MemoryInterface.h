// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "BusDevice.h"

namespace quorix {

// The receiver's external memory interface. Until its registers hold exactly
// the set-up the flash needs, the flash chip selects stay off and the flash
// does not answer at all. A receiver reset clears the registers again.
//
// Type 0 has plain registers at 0x00002000..0x000020FF. Type 1 has four data
// registers at 0x20002000..0x2000200C and a selector at 0x20002010: writing a
// selector copies the four data registers into the bank it names, so the set-up
// is only right when every bank got its words in the right order.
class MemoryInterface : public BusDevice {
public:
  explicit MemoryInterface(int hardwareType) : type_(hardwareType) {}

  bool read(uint32_t address, uint32_t& value) override;
  bool write(uint32_t address, uint32_t value) override;
  void reset();

  bool flashEnabled() const;

private:
  bool type0Enabled() const;
  bool type1Enabled() const;

  int type_;
  std::map<uint32_t, uint32_t> plain_;                 // type 0 registers by address
  std::array<uint32_t, 4> staging_{};                  // type 1 data registers
  uint32_t selector_ = 0;                              // type 1 last selector written
  std::map<uint32_t, std::array<uint32_t, 4>> banks_;  // type 1 committed banks
};

}  // namespace quorix
