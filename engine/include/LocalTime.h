// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

namespace quorix {

// The local date and time as the console and the guard's reports print it:
// "dd-MM-yyyy @ hh:mm:ss".
std::string localDateTime();

}  // namespace quorix
