// SPDX-License-Identifier: GPL-2.0-or-later
#include "Link.h"

#include "RegisterWrites.h"

namespace quorix {

void Link::sendByte(uint8_t byte) {
  if (!link_.laptopDriver) {
    lines_.writeData(byte);
    lines_.clearLines(Line::DataInput);
    lines_.setLines(Line::Write);
    lines_.clearLines(Line::Write);
    lines_.setLines(Line::DataInput);
    return;
  }
  // Slower variant for laptop ports that need the lines settled around the strobe.
  lines_.writeData(0xFF);
  lines_.clearLines(Line::DataInput);
  lines_.writeData(byte);
  lines_.clearLines(Line::DataInput);
  lines_.setLines(Line::Write);
  lines_.clearLines(Line::Write);
  lines_.setLines(Line::DataInput);
  lines_.readData();
  lines_.setLines(Line::DataInput);
  lines_.readData();
}

// Spins without sleeping: a byte takes microseconds, a sleep would cost
// milliseconds. Returns false when the break flag ended the wait.
bool Link::waitForStatus(uint8_t bit) {
  while (!link_.breakRaised()) {
    if (lines_.readStatus() & bit) return true;
  }
  return false;
}

void Link::waitAck() {
  if (waitForStatus(Status::RxAck)) lines_.readDataStrobed();
}

uint8_t Link::receiveByte() {
  if (!waitForStatus(Status::DataValid)) return 0xFF;
  return lines_.readDataStrobed();
}

void Link::ackReceivedByte() {
  lines_.setLines(Line::TxAck);
  sendByte(0x00);
  lines_.clearLines(Line::TxAck);
}

void Link::sendAddress(uint32_t address, bool ackLastByte) {
  for (int i = 0; i < 4; ++i) {
    sendByte(static_cast<uint8_t>(address >> (8 * i)));
    if (i < 3 || ackLastByte) waitAck();
  }
}

uint32_t Link::readWord(uint32_t address) {
  LinkDepthScope depth(link_);
  sendByte(0x01);
  waitAck();
  sendAddress(address, false);
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) {
    word |= static_cast<uint32_t>(receiveByte()) << (8 * i);
    ackReceivedByte();
  }
  return word;
}

void Link::writeWord(uint32_t address, uint32_t data) {
  LinkDepthScope depth(link_);
  sendByte(0x00);
  waitAck();
  sendAddress(address, true);
  sendAddress(data, true);
}

// The box switches its loopback with three bytes put on the data lines
// without Write strobes while TxAck is high.
void Link::loopbackPattern(uint8_t last) {
  lines_.setLines(Line::TxAck);
  lines_.clearLines(Line::DataInput);
  for (uint8_t byte : {uint8_t{0x55}, uint8_t{0xAA}, last}) {
    lines_.writeData(byte);
    link_.clock.sleepMilliseconds(10);
  }
  lines_.setLines(Line::DataInput);
  lines_.clearLines(Line::TxAck);
}

void writeRegisters(Link& link, RegisterWrites writes) {
  for (const RegisterWrite& w : writes) link.writeWord(w.address, w.value);
}

}  // namespace quorix
