// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "BusDevice.h"
#include "Eeprom24C16.h"
#include "PortPins.h"
#include "SerialController.h"
#include "TwoWireBus.h"

#include <cstdint>

namespace quorix {

// Faults of the EEPROM's bus, for tests and demonstrations.
struct EepromBusFaults {
  bool eepromAbsent = false;  // no chip answers on the bus
  bool busStuck = false;      // the data line is held low
};

// The receiver's serial controller and port pins with the configuration EEPROM
// on their two-wire bus, as one device on the receiver's memory bus. It sees
// nothing but 32-bit register accesses; the EEPROM sees nothing but the levels
// of its two lines, so only the right register sequences reach it.
//
// Board wiring: port pin 0 (controller transmit) and pin 1 (controller receive)
// on the data line, pin 2 (controller clock) on the clock line; see PortPins
// for what each pin configuration does.
class SerialEepromDevice : public BusDevice, private SerialPins {
public:
  explicit SerialEepromDevice(Eeprom24C16 eeprom, EepromBusFaults faults = {});
  SerialEepromDevice(const SerialEepromDevice&) = delete;
  SerialEepromDevice& operator=(const SerialEepromDevice&) = delete;

  bool read(uint32_t address, uint32_t& value) override;
  bool write(uint32_t address, uint32_t value) override;

  // The receiver's reset line: controller and pins return to their reset
  // state (pins are inputs, controller stopped). Attach to the memory bus's
  // reset hook.
  void receiverReset();

  // The chip, for loading and saving its image (also when it is "absent" from
  // the bus: the image is kept as it was).
  Eeprom24C16& eeprom() { return eeprom_; }
  const Eeprom24C16& eeprom() const { return eeprom_; }

private:
  static constexpr unsigned kTransmitPin = 0;
  static constexpr unsigned kReceivePin = 1;
  static constexpr unsigned kClockPin = 2;

  void controllerOutputs(bool transmitHigh, bool clockHigh) override;
  bool receiveLevel() override;

  void driveBus();
  uint32_t inputLevels() const;

  Eeprom24C16 eeprom_;
  TwoWireBus bus_;
  PortPins pins_;
  SerialController controller_;
};

}  // namespace quorix
