#pragma once
// The PC's side of the link written out by hand, line by line as the guard
// drives it, so the simulated box can be tested without the engine. Waits give
// up after a bounded number of status reads and then behave like the guard's
// break flag: every later wait returns at once.

#include <cstdint>
#include <string>

#include "PortIO.h"

namespace quorix {

class LinkDriver {
public:
  explicit LinkDriver(PortIO& port, uint16_t base = 0x378) : port_(port), base_(base) {}

  bool laptop = false;       // the slower send variant
  bool broken = false;       // a wait gave up (the guard's break flag)
  unsigned spinLimit = 2000; // status reads before a wait gives up
  uint8_t shadow = 0;

  uint8_t readPort(uint16_t offset) { return port_.in(uint16_t(base_ + offset)); }
  void writePort(uint16_t offset, uint8_t value) { port_.out(uint16_t(base_ + offset), value); }
  uint8_t readStatus() { return readPort(1); }
  void setLines(uint8_t mask) { shadow |= mask, writeControl(); }
  void clearLines(uint8_t mask) { shadow &= uint8_t(~mask), writeControl(); }
  uint8_t readDataStrobed() {
    setLines(0x01);
    uint8_t value = readPort(0);
    clearLines(0x01);
    return value;
  }

  void portInit() {
    writePort(0x402, 0x35);
    shadow = readPort(2);
    setLines(0x20);
    clearLines(0x0F);
  }
  void resetPulse() { setLines(0x08), clearLines(0x08); }

  void sendByte(uint8_t byte) {
    if (!laptop) {
      writePort(0, byte);
      clearLines(0x20);
      setLines(0x04), clearLines(0x04);
      setLines(0x20);
      return;
    }
    writePort(0, 0xFF), clearLines(0x20);
    writePort(0, byte), clearLines(0x20);
    setLines(0x04), clearLines(0x04);
    setLines(0x20), readPort(0);
    setLines(0x20), readPort(0);
  }
  bool waitFor(uint8_t bit) {
    for (unsigned i = 0; !broken && i < spinLimit; ++i)
      if (readStatus() & bit) return true;
    broken = true;
    return false;
  }
  void waitAck() {
    if (waitFor(0x10)) readDataStrobed();
  }
  uint8_t receiveByte() { return waitFor(0x08) ? readDataStrobed() : 0xFF; }
  void ackReceivedByte() {
    setLines(0x02);
    sendByte(0x00);
    clearLines(0x02);
  }

  uint32_t readWord(uint32_t address) {
    sendByte(0x01), waitAck();
    for (int i = 0; i < 4; ++i) {
      sendByte(uint8_t(address >> (8 * i)));
      if (i < 3) waitAck();
    }
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
      word |= uint32_t(receiveByte()) << (8 * i);
      ackReceivedByte();
    }
    return word;
  }
  void writeWord(uint32_t address, uint32_t data) {
    sendByte(0x00), waitAck();
    for (int i = 0; i < 4; ++i) sendByte(uint8_t(address >> (8 * i))), waitAck();
    for (int i = 0; i < 4; ++i) sendByte(uint8_t(data >> (8 * i))), waitAck();
  }

  void loopback(bool on) {
    setLines(0x02), clearLines(0x20);
    writePort(0, 0x55), writePort(0, 0xAA), writePort(0, on ? 0xB3 : 0x33);
    setLines(0x20), clearLines(0x02);
  }

  // Port init, reset and the memory-interface set-up of the hardware type.
  void linkInit(int type);
  void emiInit(int type);
  // Flash command cycles with the command words of the hardware type.
  void command(int type, uint8_t byte, uint32_t address = 0);
  void unlock(int type) { command(type, 0xAA), command(type, 0x55); }
  void readArray(int type);
  // The interface identification; returns the result text.
  std::string identify();

private:
  void writeControl() { writePort(2, shadow ^ 0x03); }

  PortIO& port_;
  uint16_t base_;
};

}  // namespace quorix
