// SPDX-License-Identifier: GPL-2.0-or-later
// DIAG: the diagnostics page's single steps on the port lines, the byte
// handshake and single receiver words, and the loopback tests. No function
// does a link init: each works on the port in the state it is in.
#include <cstdio>
#include <string>

#include "Jobs.h"
#include "Link.h"
#include "LoopbackTests.h"

namespace quorix {

namespace {

std::string inLine(const GuardMessage& command) {
  char line[80];
  std::snprintf(line, sizeof line, "IN:    PID: %2d   Adr=%8.8X   Dat=%8.8X", command.param,
                command.address, command.value);
  return line;
}

std::string outLine(const GuardMessage& record) {
  char line[96];
  std::snprintf(line, sizeof line, "OUT:   PID: %2d   Adr=%8.8X   Dat=%8.8X   CALLBACK: %2d",
                record.param, record.address, record.value, record.code);
  return line;
}

// The page shows a word in `digits` hex digits (notification 6) or a line
// level (notification 7); both are raised after the "OUT:" line.
void showWord(GuardMessage& record, uint32_t value, int digits) {
  record.value = value;
  record.flag = digits;
  record.code = static_cast<int32_t>(Notification::DiagValue);
}

void showLevel(GuardMessage& record) { record.code = static_cast<int32_t>(Notification::DiagBit); }

void showStatusBit(GuardMessage& record, PortLines& lines, uint8_t bit) {
  record.value = (lines.readStatus() & bit) ? 1 : 0;
  showLevel(record);
}

void waitAckIfRaised(GuardCore& core, Link& link) {
  if (!(link.lines().readStatus() & Status::RxAck)) return;
  LinkDepthScope depth(core.link);
  link.waitAck();
}

void echoUntilBreak(GuardCore& core, Link& link, uint8_t byte) {
  while (!core.breakRaised()) {
    LinkDepthScope depth(core.link);
    link.sendByte(byte);
    link.receiveByte();
  }
}

// The line functions 9 to 16: one line switched, the level shown as sent.
bool switchLine(PortLines& lines, int function) {
  switch (function) {
    case 9:
      lines.setLines(Line::DataInput);
      lines.setLines(Line::Read);
      return true;
    case 10: lines.clearLines(Line::Read); return true;
    case 11: lines.setLines(Line::TxAck); return true;
    case 12: lines.clearLines(Line::TxAck); return true;
    case 13: lines.setLines(Line::Write); return true;
    case 14: lines.clearLines(Line::Write); return true;
    case 15: lines.clearLines(Line::Reset); return true;  // reset released, pin 17 high
    case 16: lines.setLines(Line::Reset); return true;    // reset asserted, pin 17 low
    default: return false;
  }
}

// Carries out one function on the notification record; false when the
// function number is unknown.
bool carryOut(GuardCore& core, GuardMessage& record) {
  Link link(core.link);
  PortLines& lines = link.lines();
  const uint8_t low = static_cast<uint8_t>(record.value & 0xFF);
  switch (record.param) {
    case 1: showWord(record, link.readWord(record.address), 8); return true;
    case 2: link.writeWord(record.address, record.value); return true;
    case 3:
      if (lines.readStatus() & Status::DataValid) {
        LinkDepthScope depth(core.link);
        record.value = link.receiveByte();
      }
      link.ackReceivedByte();
      showWord(record, record.value, 2);
      return true;
    case 4:
      link.sendByte(low);
      waitAckIfRaised(core, link);
      return true;
    case 5:
      link.ackReceivedByte();
      waitAckIfRaised(core, link);
      return true;
    case 6: core.link.portBase = static_cast<uint16_t>(record.address & 0xFFFF); return true;
    case 7:
      lines.setLines(Line::DataInput);
      showWord(record, lines.readData(), 2);
      return true;
    case 8:
      lines.clearLines(Line::DataInput);
      lines.writeData(low);
      return true;
    case 17: showStatusBit(record, lines, Status::DataValid); return true;
    case 18: showStatusBit(record, lines, Status::RxAck); return true;
    case 19:
      link.loopbackOn();
      core.reply("LOOPBACK ENABLED");
      return true;
    case 20:
      link.loopbackOff();
      core.reply("LOOPBACK DISABLED");
      return true;
    case 21: runLoopbackTest(core, LoopbackTest::Ack, record.value != 0); return true;
    case 22: runLoopbackTest(core, LoopbackTest::Data, record.value != 0); return true;
    case 23: runLoopbackTest(core, LoopbackTest::Flow, record.value != 0); return true;
    case 24: echoUntilBreak(core, link, low); return true;
    default:
      if (!switchLine(lines, record.param)) return false;
      showLevel(record);
      return true;
  }
}

}  // namespace

void runDiagnostic(GuardCore& core, const GuardMessage& command) {
  core.reply(inLine(command));
  GuardMessage& record = core.notification;
  record = command;  // the page's control travels back in `control`
  record.code = 0;
  if (!carryOut(core, record)) core.reply("UNKNOWN DIAGNOSTIC COMMAND");
  record.setText(outLine(record));
  core.replyRecord(record);
  if (record.code != 0) core.notify(static_cast<Notification>(record.code));
  record.setText("Operation completed");
  core.notify(Notification::DiagDone);
}

}  // namespace quorix
