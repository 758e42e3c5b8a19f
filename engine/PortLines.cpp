// SPDX-License-Identifier: GPL-2.0-or-later
#include "PortLines.h"

namespace quorix {

void PortLines::writeControl() {
  // Bits 0 and 1 are inverted on the way out: a shadow of 0x21 (DataInput and Read) writes 0x22.
  writePort(static_cast<uint16_t>(link_.portBase + 2), link_.controlShadow ^ 0x03);
}

void PortLines::setLines(uint8_t mask) {
  // The whole register is rewritten from the shadow, so every other line keeps its level.
  link_.controlShadow |= mask;
  writeControl();
}

void PortLines::clearLines(uint8_t mask) {
  link_.controlShadow &= static_cast<uint8_t>(~mask);
  writeControl();
}

uint8_t PortLines::readDataStrobed() {
  // The Read strobe is held only for the single data read.
  setLines(Line::Read);
  const uint8_t value = readData();
  clearLines(Line::Read);
  return value;
}

void PortLines::init() {
  // Selects the bidirectional byte mode on ports with an extended control register.
  writePort(static_cast<uint16_t>(link_.portBase + 0x402), 0x35);
  // The shadow is seeded once from the register, so lines the guard does not name keep their
  // levels.
  link_.controlShadow = readPort(static_cast<uint16_t>(link_.portBase + 2));
  // The data lines are released to the box before the strobes and Reset are dropped.
  setLines(Line::DataInput);
  clearLines(Line::Read | Line::TxAck | Line::Write | Line::Reset);
}

void PortLines::resetPulse() {
  setLines(Line::Reset);
  link_.clock.sleepMilliseconds(100);
  clearLines(Line::Reset);
}

}  // namespace quorix
