// SPDX-License-Identifier: GPL-2.0-or-later
#include "SerialController.h"

namespace quorix {

namespace {
constexpr int kFrameBits = 9;
constexpr uint32_t kFrameMask = 0x1FF;
}  // namespace

bool SerialController::write(uint32_t address, uint32_t value) {
  switch (address) {
    case kBaud: baud_ = value; return true;
    case kTransmit:
      // Only a control value exactly equal to kFrameMode clocks the frame, and only its low 9 bits
      // are sent.
      if (control_ == kFrameMode) {
        clockFrame(value & kFrameMask);
      }
      return true;
    case kReceive:
    case kStatus: return true;  // read-only
    case kControl:
      control_ = value;
      // Any other control value, 0 included, drops a received frame and returns the outputs to
      // transmit high, clock low.
      if (control_ != kFrameMode) {
        stop();
      }
      return true;
    case kInterruptEnable: interruptEnable_ = value; return true;
    default: return false;
  }
}

bool SerialController::read(uint32_t address, uint32_t& value) {
  switch (address) {
    case kBaud: value = baud_; return true;
    case kTransmit: value = 0; return true;
    case kReceive:
      value = received_;
      // Reading the receive register is what clears the receive-full status bit.
      receiveFull_ = false;
      return true;
    case kControl: value = control_; return true;
    case kInterruptEnable: value = interruptEnable_; return true;
    case kStatus:
      // Transmit empty is always reported, because a frame is clocked out completely inside the
      // write that sent it.
      value = kStatusTransmitEmpty | (receiveFull_ ? kStatusReceiveFull : 0);
      return true;
    default: return false;
  }
}

void SerialController::reset() {
  baud_ = 0;
  control_ = 0;
  interruptEnable_ = 0;
  stop();
}

void SerialController::stop() {
  receiveFull_ = false;
  received_ = 0;
  setOutputs(true, false);
}

void SerialController::clockFrame(uint32_t frame) {
  uint32_t received = 0;
  // Bits go out from bit 8 down to bit 0, and each sample is shifted in at the bottom, so the
  // level sampled for bit 8 ends up in bit 8 of the received frame.
  for (int bit = kFrameBits - 1; bit >= 0; --bit) {
    const bool level = (frame >> bit) & 1u;
    setOutputs(level, false);
    setOutputs(level, true);
    received = (received << 1) | (pins_.receiveLevel() ? 1u : 0u);
    setOutputs(level, false);
  }
  received_ = received;
  receiveFull_ = true;
}

void SerialController::setOutputs(bool transmitHigh, bool clockHigh) {
  // Unchanged levels are not passed on, so the pins see only real changes: per bit, at most a data
  // change, a rising clock and a falling clock.
  if (transmitHigh == transmitHigh_ && clockHigh == clockHigh_) {
    return;
  }
  transmitHigh_ = transmitHigh;
  clockHigh_ = clockHigh;
  pins_.controllerOutputs(transmitHigh_, clockHigh_);
}

}  // namespace quorix
