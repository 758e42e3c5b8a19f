// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

#include "LinkContext.h"
#include "PortIO.h"

namespace quorix {

// Control-shadow bits (the guard's view of the control lines) and status bits.
namespace Line {
inline constexpr uint8_t Read = 0x01;       // "Read (1)": read strobe
inline constexpr uint8_t TxAck = 0x02;      // "TxAck (14)": the PC acknowledges a byte
inline constexpr uint8_t Write = 0x04;      // "Write (16)": write strobe
inline constexpr uint8_t Reset = 0x08;      // "!Reset (17)": reset asserted (pin low)
inline constexpr uint8_t DataInput = 0x20;  // data lines released, the box drives them
}  // namespace Line
namespace Status {
inline constexpr uint8_t DataValid = 0x08;  // "DataValid (15)"
inline constexpr uint8_t RxAck = 0x10;      // "RxAck (13)"
}  // namespace Status

// The parallel port as the guard drives it. Control lines change only through
// the shadow: the control register is never read back, and bits 0 and 1 are
// written inverted so that the shadow holds the pin levels of the two lines
// the port inverts.
class PortLines {
public:
  explicit PortLines(LinkContext& link) : link_(link) {}

  uint8_t readPort(uint16_t address) { return link_.port.in(address); }
  void writePort(uint16_t address, uint8_t value) { link_.port.out(address, value); }
  void writeData(uint8_t value) { writePort(link_.portBase, value); }
  uint8_t readData() { return readPort(link_.portBase); }
  uint8_t readStatus() { return readPort(static_cast<uint16_t>(link_.portBase + 1)); }

  void setLines(uint8_t mask);
  void clearLines(uint8_t mask);
  uint8_t readDataStrobed();

  void init();        // first step of every link init
  void resetPulse();  // 100 ms with pin 17 low

private:
  void writeControl();
  LinkContext& link_;
};

}  // namespace quorix
