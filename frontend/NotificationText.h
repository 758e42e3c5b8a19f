// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "GuardMessage.h"

namespace quorix {

// A notification record as one readable line: its name, its text where the
// code carries one, and the fields worth showing beside it, e.g.
// "SignatureResult: AMD 29LV160 (recognised)".
std::string describeNotification(const GuardMessage& record);

}  // namespace quorix
