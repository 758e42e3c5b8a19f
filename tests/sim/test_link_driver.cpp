/*
 * Drives the simulated box through the same port steps the guard uses, built on LinkDriver's byte
 * and word transfers from its header: port set-up with memory-interface registers, flash command
 * cycles and interface identification. Every flash access becomes a writeWord or readWord, so each
 * step only works once linkInit has run portInit, because that seeds the shadow control byte that
 * every later line change writes out. Type 0 selects one set of bases and words, and any other
 * type selects the second set.
 */
#include "test_link_driver.h"

#include <map>
#include <utility>

namespace quorix {

namespace {

// Only 0 picks the first base, so type 1 and any other nonzero value share the second one.
uint32_t chipBase(int type) { return type == 0 ? 0x7FE00000 : 0x7FF00000; }

// Only the seven listed command bytes are known; std::map::at throws std::out_of_range for any
// other byte, so a new flash command needs its pair added here first.
uint32_t commandWord(int type, uint8_t byte) {
  static const std::map<uint8_t, std::pair<uint32_t, uint32_t>> words = {
      {0xAA, {0x005500AA, 0x444400AA}}, {0x55, {0x00AA0055, 0x11110055}},
      {0xF0, {0x000F00F0, 0x550000F0}}, {0x90, {0x00090090, 0x41000090}},
      {0x80, {0x00010080, 0x40000080}}, {0x30, {0x000C0030, 0x05000030}},
      {0xA0, {0x000500A0, 0x440000A0}},
  };
  auto [type0, type1] = words.at(byte);
  return type == 0 ? type0 : type1;
}

}  // namespace

void LinkDriver::linkInit(int type) {
  portInit();
  resetPulse();
  emiInit(type);
}

void LinkDriver::emiInit(int type) {
  if (type == 0) {
    const std::pair<uint32_t, uint32_t> table[] = {{0x2030, 0x16C9}, {0x2034, 0x3000}, {0x2038, 0x3005},
                                                   {0x203C, 0x0000}, {0x204C, 0x000F}};
    // Type 0 needs only these five register writes and skips the grouped set-up used for the other
    // type.
    for (auto [address, value] : table) writeWord(address, value);
    return;
  }
  const uint32_t groups[5][5] = {
      {0xC00FF802, 0x41852825, 0xCF192A33, 0x42404040, 0x40},
      {0xC0000000, 0x62080726, 0xCC483B22, 0x60606160, 0x44},
      {0x00000000, 0x401009A7, 0xDC000822, 0x31000040, 0x48},
      {0xC0000000, 0x62060625, 0xCCB43B22, 0x60306160, 0x4C},
      {0x00000000, 0x00000000, 0x00000000, 0xAAAA959A, 0x50},
  };
  // Each row fills the five consecutive registers from 0x20002000 to 0x20002010 in order (i = 4
  // gives 0x20002000 + 16), so later rows overwrite earlier ones; the two writes after the loop
  // set the first and last register once more.
  for (const auto& group : groups)
    for (uint32_t i = 0; i < 5; ++i) writeWord(0x20002000 + 4 * i, group[i]);
  writeWord(0x20002000, 0x7FFFFFA8);
  writeWord(0x20002010, 0x20);
}

// AA and the set-up commands go to the first command address, 0x55 to the
// second; an explicit address (the sector for 0x30, the word for data) wins.
void LinkDriver::command(int type, uint8_t byte, uint32_t address) {
  // With no explicit address, type 0 sends 0x55 to 0x7FE00000 + 0x2AA8 = 0x7FE02AA8 and every
  // other byte to 0x7FE01554, while type 1 uses 0x7FF02AA8 and 0x7FF01554.
  if (address == 0) address = chipBase(type) + (byte == 0x55 ? 0x2AA8 : 0x1554);
  writeWord(address, commandWord(type, byte));
}

void LinkDriver::readArray(int type) {
  unlock(type);
  command(type, 0xF0);
  // The two reads exist only as bus cycles after the 0xF0 command, and both returned words are
  // dropped.
  readWord(chipBase(type));
  readWord(chipBase(type));
}

std::string LinkDriver::identify() {
  // Clearing the break flag first keeps a give-up from an earlier exchange from making every wait
  // below return at once.
  broken = false;
  resetPulse();
  uint8_t status = readStatus();
  // If both handshake bits read high straight after the reset pulse, no box is answering, so the
  // method returns before loopback is switched on and nothing is left to undo.
  if ((status & 0x18) == 0x18) return "NO";
  loopback(true);
  sendByte(0x01);
  writePort(0, 0xFF), clearLines(0x20), writePort(0, 0xFF), setLines(0x20);
  readPort(0), readPort(0);
  // This text stands when the second status read shows neither bit 0x08 nor 0x10, and also after
  // the 0x10 exchange below, which does not change it.
  std::string result = "H2DEETOO COMPATIBLE";
  status = readStatus();
  if (status & 0x08) {
    result = readDataStrobed() == 0x01 ? "TORVEK (REV B)" : "CAN NOT DETECT WHICH TYPE OF";
  } else if (status & 0x10) {
    // With bit 0x10 set but not 0x08, three bytes go out, each followed by its acknowledge, then
    // 0x7F; the four bytes read back are acknowledged but not kept.
    for (uint8_t byte : {0xFC, 0xFF, 0xFF}) sendByte(byte), waitAck();
    sendByte(0x7F);
    for (int i = 0; i < 4; ++i) receiveByte(), ackReceivedByte();
  }
  loopback(false);
  return result;
}

}  // namespace quorix
