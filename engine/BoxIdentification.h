// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "Link.h"

namespace quorix {

// Which interface box answers on the port: "NO", "TORVEK (REV B)",
// "H2DEETOO COMPATIBLE" or "CAN NOT DETECT WHICH TYPE OF" (the words that
// go before " QUORIX INTERFACE CONNECTED"). Pulses the reset and probes in
// loopback mode; leaves loopback off. Runs from the lines as they are,
// without a port init.
const char* identifyBox(Link& link);

}  // namespace quorix
