// SPDX-License-Identifier: GPL-2.0-or-later
#include "LivePins.h"

namespace quorix {

std::array<LivePins::Pin, 2> LivePins::tick(uint8_t status) {
  static constexpr std::array<uint8_t, 2> kBits = {kDataValidBit, kRxAckBit};
  std::array<Pin, 2> pins;
  for (int i = 0; i < 2; ++i) {
    const uint8_t bit = kBits[i];
    pins[i].level = (status & bit) != 0;
    if (hold_[i] > 0) {
      // A change inside the hold time does not extend it: the mark counts
      // from the first change.
      --hold_[i];
      pins[i].shade = Shade::Keep;
    } else if ((status & bit) == (previous_ & bit)) {
      pins[i].shade = Shade::Unchanged;
    } else {
      pins[i].shade = Shade::Changed;
      hold_[i] = kHoldTicks;
    }
  }
  previous_ = status;
  return pins;
}

}  // namespace quorix
