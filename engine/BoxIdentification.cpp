// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoxIdentification.h"

#include <cstdint>

namespace quorix {

namespace {

enum class BoxKind { None, Compatible, OwnRevB, Unknown };

const char* boxText(BoxKind kind) {
  switch (kind) {
    case BoxKind::None: return "NO";
    case BoxKind::Compatible: return "H2DEETOO COMPATIBLE";
    case BoxKind::OwnRevB: return "TORVEK (REV B)";
    case BoxKind::Unknown: return "CAN NOT DETECT WHICH TYPE OF";
  }
  return "";
}

// In loopback the own box answers a lone 0x01 with DataValid and echoes the
// byte; a compatible box takes it as the start of a read word, which we
// complete (address 0x7FFFFFFC) and throw away.
BoxKind probeInLoopback(Link& link) {
  PortLines& lines = link.lines();
  link.sendByte(0x01);
  link.context().clock.sleepMilliseconds(5);
  lines.writeData(0xFF);
  lines.clearLines(Line::DataInput);
  lines.writeData(0xFF);
  lines.setLines(Line::DataInput);
  lines.readData();
  lines.readData();
  const uint8_t status = lines.readStatus();
  if (status & Status::DataValid)
    return lines.readDataStrobed() == 0x01 ? BoxKind::OwnRevB : BoxKind::Unknown;
  if (status & Status::RxAck) {
    for (uint8_t byte : {uint8_t{0xFC}, uint8_t{0xFF}, uint8_t{0xFF}}) {
      link.sendByte(byte);
      link.waitAck();
    }
    link.sendByte(0x7F);
    for (int i = 0; i < 4; ++i) {
      link.receiveByte();
      link.ackReceivedByte();
    }
  }
  return BoxKind::Compatible;
}

}  // namespace

const char* identifyBox(Link& link) {
  link.lines().resetPulse();
  BoxKind kind = BoxKind::None;
  const uint8_t floating = Status::DataValid | Status::RxAck;
  if ((link.lines().readStatus() & floating) != floating) {
    link.loopbackOn();
    kind = probeInLoopback(link);
    link.loopbackOff();
  }
  return boxText(kind);
}

}  // namespace quorix
