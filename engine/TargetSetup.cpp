// SPDX-License-Identifier: GPL-2.0-or-later
#include "TargetSetup.h"

#include <string>

#include "Jobs.h"
#include "RegisterWrites.h"

namespace quorix {

Target::Target(GuardCore& core)
    : Target(core.link, core.board(), [&core](std::string_view line) { core.reply(line); }) {}

void Target::linkInit() {
  link_.lines().init();
  link_.lines().resetPulse();
  memoryInterfaceInit();
}

void Target::memoryInterfaceInit() {
  writeRegisters(link_, board_.memoryInterface);
  reply("EMI Initialization OK");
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
  if (const Board* board = boardForSelection(param)) core.selectBoard(*board);
  return core.board().hardwareType;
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
  PortLines(core.link).resetPulse();
  core.notification.setText("Quorix reset function completed.");
  core.notification.value = StatusStyle::Success;
  core.notify(Notification::StatusText);
  core.reply("RESET QUORIX INTERFACE");
}

void runBlockModeToggle(GuardCore& core, const GuardMessage&) {
  core.notify(Notification::BlockModeToggle);
}

}  // namespace quorix
