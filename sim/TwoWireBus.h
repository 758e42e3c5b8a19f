// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace quorix {

class Eeprom24C16;

// The receiver's two-wire bus: a data line and a clock line, both open-drain
// with pull-ups, so a line is low while any driver pulls it low.
//
// The master side (the receiver's port pins and serial controller) reports what
// it pulls; the bus settles the levels and tells the EEPROM about every change.
// When one register write moves both lines, the change is passed on in the
// order that creates no start or stop condition (a falling clock first, a rising
// clock last): only the deliberate steps of a sequence make bus conditions, as
// on a board whose pins switch together within the chip's input filter time.
class TwoWireBus {
public:
  // eeprom may be null: nothing on the bus answers. dataStuckLow models a
  // shorted data line that no one can release.
  TwoWireBus(Eeprom24C16* eeprom, bool dataStuckLow);

  void drive(bool masterPullsDataLow, bool masterPullsClockLow);

  bool data() const { return data_; }
  bool clock() const { return clock_; }

private:
  void settle();

  Eeprom24C16* eeprom_;
  bool dataStuckLow_;
  bool masterReleasesData_ = true;
  bool masterReleasesClock_ = true;
  bool data_;
  bool clock_ = true;
};

}  // namespace quorix
