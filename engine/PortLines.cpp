#include "PortLines.h"

namespace quorix {

void PortLines::writeControl() {
  writePort(static_cast<uint16_t>(core_.portBase + 2), core_.controlShadow ^ 0x03);
}

void PortLines::setLines(uint8_t mask) {
  core_.controlShadow |= mask;
  writeControl();
}

void PortLines::clearLines(uint8_t mask) {
  core_.controlShadow &= static_cast<uint8_t>(~mask);
  writeControl();
}

uint8_t PortLines::readDataStrobed() {
  setLines(Line::Read);
  const uint8_t value = readData();
  clearLines(Line::Read);
  return value;
}

void PortLines::init() {
  // Selects the bidirectional byte mode on ports with an extended control register.
  writePort(static_cast<uint16_t>(core_.portBase + 0x402), 0x35);
  core_.controlShadow = readPort(static_cast<uint16_t>(core_.portBase + 2));
  setLines(Line::DataInput);
  clearLines(Line::Read | Line::TxAck | Line::Write | Line::Reset);
}

void PortLines::resetPulse() {
  setLines(Line::Reset);
  core_.clock().sleepMilliseconds(100);
  clearLines(Line::Reset);
}

}  // namespace quorix
