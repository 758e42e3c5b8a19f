// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <ostream>
#include <string>

#include "ChannelLines.h"

namespace quorix {

// Prints every channel line, then every transponder line (the Empty Channel
// line last), each after its row tag as eight upper-case hex digits and a
// blank. Warnings and errors go to `err`. Returns 0 when the load completed,
// 1 when it failed (rows read before the failure are still printed), 2 when
// the image cannot be read at all.
int dumpChannelTables(const std::string& imagePath, NumberMode mode, std::ostream& out,
                      std::ostream& err);

}  // namespace quorix
