// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <utility>
#include "PortIO.h"

namespace quorix {

// Stands in for a port that could not be opened. Start-up goes on as usual; the
// reason is reported by every access (and by failureReason() for the status bar).
class FailedPort : public PortIO {
public:
  explicit FailedPort(std::string reason) : reason_(std::move(reason)) {}

  uint8_t in(uint16_t) override { throw PortAccessError(reason_); }
  void out(uint16_t, uint8_t) override { throw PortAccessError(reason_); }
  std::string failureReason() const override { return reason_; }

private:
  std::string reason_;
};

}  // namespace quorix
