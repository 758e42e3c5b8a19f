#include "TargetSetup.h"

#include <array>
#include <string>

#include "Jobs.h"

namespace quorix {

namespace {

struct RegisterWrite {
  uint32_t address;
  uint32_t value;
};

constexpr std::array<RegisterWrite, 5> kMemoryInterfaceType0{{
    {0x00002030, 0x000016C9},
    {0x00002034, 0x00003000},
    {0x00002038, 0x00003005},
    {0x0000203C, 0x00000000},
    {0x0000204C, 0x0000000F},
}};

// Five groups of four words and a selector, then the final pair.
constexpr std::array<RegisterWrite, 27> kMemoryInterfaceType1{{
    {0x20002000, 0xC00FF802}, {0x20002004, 0x41852825}, {0x20002008, 0xCF192A33},
    {0x2000200C, 0x42404040}, {0x20002010, 0x00000040},
    {0x20002000, 0xC0000000}, {0x20002004, 0x62080726}, {0x20002008, 0xCC483B22},
    {0x2000200C, 0x60606160}, {0x20002010, 0x00000044},
    {0x20002000, 0x00000000}, {0x20002004, 0x401009A7}, {0x20002008, 0xDC000822},
    {0x2000200C, 0x31000040}, {0x20002010, 0x00000048},
    {0x20002000, 0xC0000000}, {0x20002004, 0x62060625}, {0x20002008, 0xCCB43B22},
    {0x2000200C, 0x60306160}, {0x20002010, 0x0000004C},
    {0x20002000, 0x00000000}, {0x20002004, 0x00000000}, {0x20002008, 0x00000000},
    {0x2000200C, 0xAAAA959A}, {0x20002010, 0x00000050},
    {0x20002000, 0x7FFFFFA8}, {0x20002010, 0x00000020},
}};

// Bits 16-31 carry the byte as the second chip sees it through the board's
// wiring: bit-reversed for type 0, bit i on bit 16 + 2i for type 1.
uint32_t upperHalfType0(uint8_t command) {
  uint32_t reversed = 0;
  for (int i = 0; i < 8; ++i)
    if (command & (1u << i)) reversed |= 1u << (7 - i);
  return reversed << 16;
}

uint32_t upperHalfType1(uint8_t command) {
  uint32_t spread = 0;
  for (int i = 0; i < 8; ++i)
    if (command & (1u << i)) spread |= 1u << (16 + 2 * i);
  return spread;
}

}  // namespace

void Target::linkInit() {
  link_.lines().init();
  link_.lines().resetPulse();
  memoryInterfaceInit();
}

void Target::memoryInterfaceInit() {
  if (core_.hardwareType == 0) {
    for (const RegisterWrite& w : kMemoryInterfaceType0) link_.writeWord(w.address, w.value);
  } else {
    for (const RegisterWrite& w : kMemoryInterfaceType1) link_.writeWord(w.address, w.value);
  }
  core_.reply("EMI Initialization OK");
}

uint32_t Target::chipBase() const {
  return core_.hardwareType == 0 ? kFlashBaseType0 : kFlashBaseType1;
}

uint32_t Target::commandWord(uint8_t command) const {
  const uint32_t upper = core_.hardwareType == 0 ? upperHalfType0(command) : upperHalfType1(command);
  return upper | command;
}

void Target::writeCommand(uint8_t command, uint32_t address) {
  link_.writeWord(address, commandWord(command));
}

void Target::unlock() {
  writeCommand(0xAA, firstCommandAddress());
  writeCommand(0x55, secondCommandAddress());
}

void Target::readArray() {
  unlock();
  writeCommand(0xF0, firstCommandAddress());
  link_.readWord(chipBase());
  link_.readWord(chipBase());
}

// In autoselect mode each chip answers 0x01 at sector + 8 when the sector is
// protected. The second chip's answer reaches the bus through the board's
// wiring like a command byte does, so a protected sector reads 0x00800001 on
// hardware type 0 and 0x00010001 on type 1 (where a fixed 0x00800001 could
// never match: the wiring puts nothing of the low byte on bit 23).
bool Target::isSectorProtected(uint32_t sectorAddress) {
  unlock();
  writeCommand(0x90, firstCommandAddress());
  const uint32_t code = link_.readWord(sectorAddress + 8);
  readArray();
  return code == commandWord(0x01);
}

int applyHardwareSelection(GuardCore& core, int32_t param) {
  switch (param) {
    case 0: core.hardwareType = 0; core.flashBase = kFlashBaseType0; core.areaCount = 19; break;
    case 1: core.hardwareType = 1; core.flashBase = kFlashBaseType1; core.areaCount = 11; break;
    case 2: core.hardwareType = 1; core.flashBase = kFlashBaseChannelList; core.areaCount = 11; break;
    default: break;
  }
  return core.hardwareType;
}

void runSetHardware(GuardCore& core, const GuardMessage& command) {
  const int type = applyHardwareSelection(core, command.param);
  core.reply("Set hardware type: " + std::to_string(type));
}

void runEmiInit(GuardCore& core, const GuardMessage&) {
  Target target(core);
  target.link().lines().init();
  target.memoryInterfaceInit();
}

void runResetInterface(GuardCore& core, const GuardMessage&) {
  PortLines(core).resetPulse();
  core.notification.setText("Quorix reset function completed.");
  core.notification.value = StatusStyle::Success;
  core.notify(Notification::StatusText);
  core.reply("RESET QUORIX INTERFACE");
}

void runBlockModeToggle(GuardCore& core, const GuardMessage&) {
  core.notify(Notification::BlockModeToggle);
}

}  // namespace quorix
