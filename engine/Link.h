// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

#include "LinkContext.h"
#include "PortLines.h"

namespace quorix {

// Byte handshake and 32-bit memory transfers with the box. There is no
// framing, checksum or retry here: callers notice failure by the break flag,
// by read-back values or by the link depth. Every wait polls the break flag
// and ends at once when it is raised, so a transfer always runs to its end.
class Link {
public:
  explicit Link(LinkContext& link) : link_(link), lines_(link) {}

  void sendByte(uint8_t byte);
  void waitAck();
  uint8_t receiveByte();  // 0xFF when the break flag ended the wait
  void ackReceivedByte();

  uint32_t readWord(uint32_t address);
  void writeWord(uint32_t address, uint32_t data);

  void waitMicroseconds(uint64_t us) { link_.clock.waitMicroseconds(us); }
  void loopbackOn() { loopbackPattern(0xB3); }
  void loopbackOff() { loopbackPattern(0x33); }

  PortLines& lines() { return lines_; }
  LinkContext& context() { return link_; }

private:
  bool waitForStatus(uint8_t bit);
  void sendAddress(uint32_t address, bool ackLastByte);
  void loopbackPattern(uint8_t last);

  LinkContext& link_;
  PortLines lines_;
};

}  // namespace quorix
