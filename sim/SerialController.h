// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace quorix {

// What the serial controller's pins are connected to: it sets its transmit data
// and clock outputs and samples its receive data input.
class SerialPins {
public:
  virtual ~SerialPins() = default;
  virtual void controllerOutputs(bool transmitHigh, bool clockHigh) = 0;
  virtual bool receiveLevel() = 0;
};

// The receiver's synchronous serial controller in the 9-bit frame mode the
// configuration EEPROM is driven with.
//
// A frame written to the transmit register is clocked out at once, bit 8 first:
// the transmit output takes each bit while the clock is low, the clock rises,
// the receive input is sampled into the same bit of the receive frame, the
// clock falls. The controller leaves its clock low and its transmit output at
// the last bit. The status shows the transmit buffer empty again (bit 1) and a
// frame received (bit 0) until the receive register is read.
//
// The controller only runs when the control register holds the frame-mode value
// 0x318; otherwise a frame written to it goes nowhere and no frame is ever
// received, so a master that skips the setup waits in vain as on the receiver.
class SerialController {
public:
  static constexpr uint32_t kBaud = 0x20009000;
  static constexpr uint32_t kTransmit = 0x20009004;
  static constexpr uint32_t kReceive = 0x20009008;
  static constexpr uint32_t kControl = 0x2000900C;
  static constexpr uint32_t kInterruptEnable = 0x20009010;
  static constexpr uint32_t kStatus = 0x20009014;

  static constexpr uint32_t kFrameMode = 0x318;
  static constexpr uint32_t kStatusReceiveFull = 0x1;
  static constexpr uint32_t kStatusTransmitEmpty = 0x2;

  explicit SerialController(SerialPins& pins) : pins_(pins) {}

  // Both return false for addresses outside the controller.
  bool write(uint32_t address, uint32_t value);
  bool read(uint32_t address, uint32_t& value);

  // Reset state: all registers 0, controller stopped, outputs idle.
  void reset();

  bool transmitHigh() const { return transmitHigh_; }
  bool clockHigh() const { return clockHigh_; }

private:
  void stop();
  void clockFrame(uint32_t frame);
  void setOutputs(bool transmitHigh, bool clockHigh);

  SerialPins& pins_;
  uint32_t baud_ = 0;
  uint32_t control_ = 0;
  uint32_t interruptEnable_ = 0;
  uint32_t received_ = 0;
  bool receiveFull_ = false;
  bool transmitHigh_ = true;
  bool clockHigh_ = false;
};

}  // namespace quorix
