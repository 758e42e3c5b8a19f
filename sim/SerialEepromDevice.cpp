// SPDX-License-Identifier: GPL-2.0-or-later
#include "SerialEepromDevice.h"

#include <utility>

namespace quorix {

SerialEepromDevice::SerialEepromDevice(Eeprom24C16 eeprom, EepromBusFaults faults)
    : eeprom_(std::move(eeprom)),
      bus_(faults.eepromAbsent ? nullptr : &eeprom_, faults.busStuck),
      controller_(*this) {}

bool SerialEepromDevice::write(uint32_t address, uint32_t value) {
  if (controller_.write(address, value)) {
    return true;
  }
  if (pins_.write(address, value)) {
    driveBus();
    return true;
  }
  return address == PortPins::kInput;  // read-only: the write is dropped
}

bool SerialEepromDevice::read(uint32_t address, uint32_t& value) {
  if (address == PortPins::kInput) {
    value = inputLevels();
    return true;
  }
  return controller_.read(address, value) || pins_.read(address, value);
}

void SerialEepromDevice::receiverReset() {
  controller_.reset();
  pins_.reset();
  driveBus();
  // The reset pulse lasts far longer than the EEPROM's write cycle, and the
  // EEPROM is not on the reset line: its write simply completes meanwhile.
  eeprom_.finishWriteCycle();
}

void SerialEepromDevice::controllerOutputs(bool, bool) { driveBus(); }

bool SerialEepromDevice::receiveLevel() {
  // A receive pin not handed to the controller leaves its input floating high.
  return pins_.function(kReceivePin) != PortPins::Function::Peripheral || bus_.data();
}

void SerialEepromDevice::driveBus() {
  using Function = PortPins::Function;
  const bool controllerPullsData =
      pins_.function(kTransmitPin) == Function::Peripheral && !controller_.transmitHigh();
  const bool controllerPullsClock =
      pins_.function(kClockPin) == Function::Peripheral && !controller_.clockHigh();
  const bool dataLow = controllerPullsData || pins_.outputPullsLow(kTransmitPin) ||
                       pins_.outputPullsLow(kReceivePin);
  const bool clockLow = controllerPullsClock || pins_.outputPullsLow(kClockPin);
  bus_.drive(dataLow, clockLow);
}

uint32_t SerialEepromDevice::inputLevels() const {
  const uint32_t data = bus_.data() ? 1u : 0u;
  const uint32_t clock = bus_.clock() ? 1u : 0u;
  return (data << kTransmitPin) | (data << kReceivePin) | (clock << kClockPin);
}

}  // namespace quorix
