// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include "PortIO.h"

namespace quorix {

// Passes every access on to another port and writes it to a file, one line per
// access: "I AAAA VV" for a read, "O AAAA VV" for a write (upper-case hex
// address and value), so link problems can be studied and the wire protocol
// checked from outside. An access that fails is not written: it did not happen.
class TracingPort : public PortIO {
public:
  // Throws PortAccessError when the trace file cannot be created.
  TracingPort(std::unique_ptr<PortIO> inner, const std::string& traceFile);
  // Flushes; a failure then can only be told on stderr.
  ~TracingPort() override;

  uint8_t in(uint16_t address) override;
  void out(uint16_t address, uint8_t value) override;
  std::string failureReason() const override { return inner_->failureReason(); }

  // Writes out what is buffered; throws PortAccessError when the file refuses it.
  void flush();

private:
  void record(char direction, uint16_t address, uint8_t value);
  void checkWritten();

  std::unique_ptr<PortIO> inner_;
  std::string fileName_;
  std::ofstream file_;
  std::mutex mutex_;  // the status display reads from another thread
};

}  // namespace quorix
