// SPDX-License-Identifier: GPL-2.0-or-later
#include "TwoWireBus.h"

#include "Eeprom24C16.h"

#include <stdexcept>

namespace quorix {

TwoWireBus::TwoWireBus(Eeprom24C16* eeprom, bool dataStuckLow)
    : eeprom_(eeprom), dataStuckLow_(dataStuckLow), data_(!dataStuckLow) {
  // The EEPROM is not told about a line stuck low from power-up: it never
  // falls, so it must not look like a start condition.
}

void TwoWireBus::drive(bool masterPullsDataLow, bool masterPullsClockLow) {
  const bool releaseData = !masterPullsDataLow;
  const bool releaseClock = !masterPullsClockLow;
  const bool clockFalls = masterReleasesClock_ && !releaseClock;
  if (clockFalls) {
    masterReleasesClock_ = releaseClock;
    settle();
    masterReleasesData_ = releaseData;
    settle();
  } else {
    masterReleasesData_ = releaseData;
    settle();
    masterReleasesClock_ = releaseClock;
    settle();
  }
}

void TwoWireBus::settle() {
  // The EEPROM may answer a change by pulling or releasing the data line, which
  // is itself a change it has to see; it only does so while the clock stays put,
  // so this ends after a few rounds.
  for (int round = 0; round < 8; ++round) {
    const bool eepromPulls = eeprom_ != nullptr && eeprom_->pullsDataLow();
    const bool data = masterReleasesData_ && !dataStuckLow_ && !eepromPulls;
    const bool clock = masterReleasesClock_;
    if (data == data_ && clock == clock_) {
      return;
    }
    data_ = data;
    clock_ = clock;
    if (eeprom_ != nullptr) {
      eeprom_->sense(data_, clock_);
    }
  }
  throw std::logic_error("two-wire bus did not settle");
}

}  // namespace quorix
