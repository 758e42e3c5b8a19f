// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>

namespace quorix {

// The two input lines of the Diagnostics page, watched on every tick of the
// main timer while the page is shown: a line that changed is marked for a
// while, so a short pulse between two ticks is still seen by the technician.
class LivePins {
public:
  static constexpr int kHoldTicks = 15;  // 1.5 s of 100 ms ticks
  static constexpr uint8_t kDataValidBit = 0x08;
  static constexpr uint8_t kRxAckBit = 0x10;

  enum Input { DataValid = 0, RxAck = 1 };
  enum class Shade { Keep, Unchanged, Changed };

  struct Pin {
    bool level = false;  // the panel's caption: "1" when set
    Shade shade = Shade::Keep;
  };

  // One tick with the port's status byte.
  std::array<Pin, 2> tick(uint8_t status);

private:
  uint8_t previous_ = 0;
  std::array<int, 2> hold_{};
};

}  // namespace quorix
