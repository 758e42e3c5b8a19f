// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorix {

// Byte-wide access to 16-bit I/O addresses: the only way the guard reaches the
// interface box. Every backend (simulator, ppdev, direct I/O, plug-in, tracer)
// implements this.
class PortIO {
public:
  virtual ~PortIO() = default;
  virtual uint8_t in(uint16_t address) = 0;
  virtual void out(uint16_t address, uint8_t value) = 0;

  // Empty while the port can be used; otherwise why it cannot (which port, and
  // why: permission, missing device, ...), the same text every access throws.
  // Lets a program show the problem at start-up instead of at the first job.
  virtual std::string failureReason() const { return {}; }
  bool isReady() const { return failureReason().empty(); }
};

// Thrown by a backend that cannot reach its port (device missing, permission
// refused, base not served by the device). The message names the port and the
// reason so the user can act on it.
class PortAccessError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorix
