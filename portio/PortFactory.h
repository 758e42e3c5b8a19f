// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "PortIO.h"

namespace quorix {

// The real port backends, chosen by a port string:
//
//   ppdev:/dev/parportN[@BASE]   the Linux ppdev driver; the device serves the
//                                registers of one port base, 0x378 unless BASE
//                                (hexadecimal, "0x" optional) says otherwise
//   direct                       processor port instructions (x86, root)
//   plugin:/path/lib.so[?OPTS]   a shared library, see quorix_port_plugin.h
//
// The simulator ("sim", "sim:OPTIONS") is created by the program itself.
struct PortChoice {
  enum class Kind { Ppdev, Direct, Plugin };
  Kind kind = Kind::Direct;
  std::string path;       // device or library
  uint16_t base = 0x378;  // ppdev only
  std::string options;    // plugin only
};

// Throws std::invalid_argument with a message listing the accepted forms.
PortChoice parsePortChoice(const std::string& text);

// Opens the port. A bad port string throws std::invalid_argument; a port that
// cannot be opened (missing device, no permission, ...) does not throw: the
// returned port's failureReason() says why, and every access throws
// PortAccessError with that reason.
std::unique_ptr<PortIO> openPort(const std::string& text);

}  // namespace quorix
