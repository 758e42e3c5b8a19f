// SPDX-License-Identifier: GPL-2.0-or-later
#include "PpdevPort.h"
#include "HexText.h"

namespace quorix {

namespace {

constexpr uint8_t kControlLines = 0x0F;
constexpr uint8_t kDataReverse = 0x20;
constexpr uint8_t kEcrModeMask = 0xE0;
constexpr uint8_t kEcrByteMode = 0x20;  // "PS/2" bidirectional byte mode

}  // namespace

PpdevPort::PpdevPort(std::unique_ptr<PpdevLines> lines, uint16_t base, std::string name)
    : lines_(std::move(lines)), base_(base), name_(std::move(name)) {
  // Start from a known direction so the cached control byte tells the truth.
  lines_->setDataReverse(false);
  control_ = lines_->readControl() & kControlLines;
}

PpdevPort::Register PpdevPort::registerAt(uint16_t address) const {
  const unsigned offset = unsigned(address) - base_;
  switch (offset) {
    case 0: return Register::Data;
    case 1: return Register::Status;
    case 2: return Register::Control;
    case 0x402: return Register::ExtendedControl;
  }
  throw PortAccessError(
      name_ + " serves the parallel port at base " + hex4(base_) + " (registers " + hex4(base_) +
      "-" + hex4(base_ + 2u) + " and " + hex4(base_ + 0x402u) + "); address " + hex4(address) +
      " is not one of them. To serve another base, " + "name it in the port: " + name_ + "@BASE.");
}

uint8_t PpdevPort::in(uint16_t address) {
  const std::lock_guard lock(mutex_);
  switch (registerAt(address)) {
    case Register::Data: return lines_->readData();
    case Register::Status: return lines_->readStatus();
    case Register::Control: return control_;
    case Register::ExtendedControl: break;
  }
  throw PortAccessError(name_ + ": the extended control register (" + hex4(address) +
                        ") cannot be read through ppdev.");
}

void PpdevPort::out(uint16_t address, uint8_t value) {
  const std::lock_guard lock(mutex_);
  switch (registerAt(address)) {
    case Register::Data: lines_->writeData(value); return;
    case Register::Status: return;  // read-only; the port ignores writes to it too
    case Register::Control: writeControlRegister(value); return;
    case Register::ExtendedControl: selectEcrMode(value); return;
  }
}

// The kernel ignores bit 5 in a control write, so the direction travels by its
// own request. Each request is sent only when its bits change: every ioctl
// costs a system call on the hot path of a transfer.
void PpdevPort::writeControlRegister(uint8_t value) {
  const uint8_t changed = value ^ control_;
  if (changed & kDataReverse) lines_->setDataReverse(value & kDataReverse);
  if (changed & kControlLines) lines_->writeControl(value & kControlLines);
  control_ = value;
}

// Claiming the port already puts the extended control register into byte mode,
// and the port stays in compatibility mode (any other mode would make the kernel
// negotiate on release and move the lines). So a byte-mode request is already
// satisfied; any other mode cannot be granted and must not pass as done.
void PpdevPort::selectEcrMode(uint8_t value) {
  if ((value & kEcrModeMask) == kEcrByteMode) return;
  throw PortAccessError(name_ +
                        ": the extended control register can only select byte mode "
                        "through ppdev (value " +
                        hex4(value).substr(2) + " asks for another mode).");
}

}  // namespace quorix
