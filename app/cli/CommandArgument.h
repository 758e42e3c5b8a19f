// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "GuardMessage.h"

namespace quorix {

// One command as given on quorix-cli's command line:
//   TEXT;param=N;address=HEX;value=HEX;control=N
// param and control are decimal, address and value hexadecimal without 0x.
// Throws std::invalid_argument with a message naming the bad field.
GuardMessage parseCommandArgument(const std::string& line);

}  // namespace quorix
