// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace quorix {

// The receiver's general-purpose port block: an output latch and three
// configuration bits per pin, each written through set and clear registers.
//
// What a pin's configuration means in our stand-in (c2 c1 c0):
//   c0 = 0            input: the pin drives nothing (0, 2, 4, 6; reset state 0)
//   c0 = 1, c2 = 0    port output from the latch (1, 3): a 0 pulls the line low,
//                     a 1 lets it go (the bus lines are open-drain)
//   c0 = 1, c2 = 1    alternate function, the serial controller's pin (5, 7)
// c1 has no effect here (drive strength on the real part). On the board, pin 0
// is the serial controller's transmit data and pin 1 its receive data, both
// tied to the EEPROM's data line; pin 2 is the controller's clock and the
// EEPROM's clock line. The input register reads the line levels whatever the
// configuration.
//
// With this, the serial setup leaves pins 0 and 2 as outputs at 1 and pin 1 as
// an input (so bus free can read the data line), the start and stop conditions
// are made with the pins as outputs and the start ends by handing all three pins
// to the controller, the release returns them to inputs, and the bit-level read
// drives pins 1 and 2 directly as outputs.
class PortPins {
public:
  enum class Function { Input, Output, Peripheral };

  static constexpr uint32_t kOutput = 0x2000D000;  // read back the latch
  static constexpr uint32_t kOutputSet = 0x2000D004;
  static constexpr uint32_t kOutputClear = 0x2000D008;
  static constexpr uint32_t kInput = 0x2000D010;
  static constexpr uint32_t kConfig0 = 0x2000D020;  // read back; +4 set, +8 clear
  static constexpr uint32_t kConfig1 = 0x2000D030;
  static constexpr uint32_t kConfig2 = 0x2000D040;

  // Handles the latch and configuration registers (not the input register,
  // whose levels come from the board). Returns false for other addresses.
  bool write(uint32_t address, uint32_t value);
  void reset() { output_ = config0_ = config1_ = config2_ = 0; }
  bool read(uint32_t address, uint32_t& value) const;

  Function function(unsigned pin) const;
  bool latchHigh(unsigned pin) const { return (output_ >> pin) & 1u; }
  // The pin pulls its line low as a plain port output.
  bool outputPullsLow(unsigned pin) const {
    return function(pin) == Function::Output && !latchHigh(pin);
  }

private:
  uint32_t* registerFor(uint32_t base);

  uint32_t output_ = 0;
  uint32_t config0_ = 0;
  uint32_t config1_ = 0;
  uint32_t config2_ = 0;
};

}  // namespace quorix
