// SPDX-License-Identifier: GPL-2.0-or-later
#include "TracingPort.h"
#include <iostream>

namespace quorix {

TracingPort::TracingPort(std::unique_ptr<PortIO> inner, const std::string& traceFile)
    : inner_(std::move(inner)), fileName_(traceFile) {
  // trunc empties any earlier trace, so the file holds only this run.
  file_.open(traceFile, std::ios::out | std::ios::trunc);
  if (!file_) throw PortAccessError("Cannot create the port trace file " + traceFile + ".");
}

TracingPort::~TracingPort() {
  if (!file_) return;  // the failure was already thrown at the access that met it
  // A destructor must not throw, so a final flush failure is caught here and printed.
  try {
    flush();
  } catch (const PortAccessError& error) {
    std::cerr << error.what() << '\n';
  }
}

uint8_t TracingPort::in(uint16_t address) {
  const std::lock_guard lock(mutex_);
  // The inner access runs first: if it throws, record is never reached, which keeps failed
  // accesses out of the trace.
  const uint8_t value = inner_->in(address);
  record('I', address, value);
  return value;
}

void TracingPort::out(uint16_t address, uint8_t value) {
  const std::lock_guard lock(mutex_);
  inner_->out(address, value);
  record('O', address, value);
}

void TracingPort::flush() {
  const std::lock_guard lock(mutex_);
  file_.flush();
  checkWritten();
}

void TracingPort::record(char direction, uint16_t address, uint8_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Address 0x0378 read as 0x5A gives "I 0378 5A" and a newline: ten bytes, written without a
  // terminator.
  const char line[] = {direction,
                       ' ',
                       kHex[(address >> 12) & 0xF],
                       kHex[(address >> 8) & 0xF],
                       kHex[(address >> 4) & 0xF],
                       kHex[address & 0xF],
                       ' ',
                       kHex[value >> 4],
                       kHex[value & 0xF],
                       '\n'};
  file_.write(line, sizeof line);
  checkWritten();
}

// A trace with silent holes would mislead whoever reads it, so a full disk
// stops the job instead.
void TracingPort::checkWritten() {
  // A stream's fail state stays set once reached, so after the first failed write every later
  // access throws too, and the destructor returns early.
  if (!file_) throw PortAccessError("Writing the port trace file " + fileName_ + " failed.");
}

}  // namespace quorix
