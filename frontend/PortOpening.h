// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>

#include "PortIO.h"

namespace quorix {

// Opens the port a port string names: "sim" or "sim:OPTIONS" for the
// simulated box and receiver, anything else through the real backends. With a
// trace file every access is also written there. Throws std::invalid_argument
// for a bad port string; a real port that cannot be opened comes back as a
// port that says why (failureReason) and throws on every access.
std::unique_ptr<PortIO> openPortByName(const std::string& port, const std::string& traceFile);

// Where a port string connects, for the technician: "Simulator" (with its
// options in brackets), "ppdev /dev/parport0", "direct 0x378", or the
// plug-in's file name. A port string that names no port comes back as it is.
std::string portDisplayName(const std::string& port);

}  // namespace quorix
