// SPDX-License-Identifier: GPL-2.0-or-later
#include "DirectPort.h"
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include "FailedPort.h"
#include "HexText.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define QUORIX_HAVE_PORT_INSTRUCTIONS 1
#endif

namespace quorix {

namespace {

// "[none] integrity confidentiality": anything but none refuses ioperm even to root.
bool kernelLockedDown() {
  std::ifstream file("/sys/kernel/security/lockdown");
  std::string modes;
  std::getline(file, modes);
  return file && modes.find("[none]") == std::string::npos;
}

}  // namespace

// The kernel's answer says which of the usual causes it is: permission (root
// is needed, or a locked-down kernel refuses even root), or no direct port
// access at all in this kernel or container.
std::string directAccessRefusal(uint16_t address, int error, bool lockedDown) {
  std::string why = "The kernel refused direct access to port " + hex4(address) + " (" +
                    std::strerror(error) + "): ";
  if (error == EPERM && lockedDown)
    why += "the kernel is locked down (e.g. by Secure Boot), which forbids it even to root.";
  else if (error == EPERM)
    why += "it needs root (CAP_SYS_RAWIO).";
  else
    why += "this kernel or container offers no direct port access.";
  return why + " Use ppdev:/dev/parport0 instead, or the simulator.";
}

namespace {

[[maybe_unused]] std::string refusal(uint16_t address, int error) {
  return directAccessRefusal(address, error, error == EPERM && kernelLockedDown());
}

}  // namespace

#ifdef QUORIX_HAVE_PORT_INSTRUCTIONS

std::string X86DirectIo::grant(uint16_t address) {
  thread_local std::set<uint16_t> granted;
  if (granted.contains(address)) return {};
  if (::ioperm(address, 1, 1) != 0) return refusal(address, errno);
  granted.insert(address);
  return {};
}

uint8_t X86DirectIo::inb(uint16_t address) { return ::inb(address); }
void X86DirectIo::outb(uint16_t address, uint8_t value) { ::outb(value, address); }

#else

std::string X86DirectIo::grant(uint16_t) {
  return "Direct port access needs an x86 processor; use ppdev:/dev/parport0 instead.";
}
// Never reached: grant() refuses every address, so no access gets this far.
uint8_t X86DirectIo::inb(uint16_t) { return 0xFF; }
void X86DirectIo::outb(uint16_t, uint8_t) {}

#endif

DirectPort::DirectPort(std::unique_ptr<DirectIo> io) : io_(std::move(io)) {}

void DirectPort::ensureAccess(uint16_t address) {
  const std::string refused = io_->grant(address);
  if (!refused.empty()) throw PortAccessError("direct: " + refused);
}

uint8_t DirectPort::in(uint16_t address) {
  ensureAccess(address);
  return io_->inb(address);
}

void DirectPort::out(uint16_t address, uint8_t value) {
  ensureAccess(address);
  io_->outb(address, value);
}

std::unique_ptr<PortIO> openDirectPort(std::unique_ptr<DirectIo> io) {
  for (uint16_t address : {0x378, 0x379, 0x37A, 0x77A}) {
    const std::string refused = io->grant(address);
    if (!refused.empty()) return std::make_unique<FailedPort>("direct: " + refused);
  }
  return std::make_unique<DirectPort>(std::move(io));
}

}  // namespace quorix
