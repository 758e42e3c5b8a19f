// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "GuardCore.h"

namespace quorix {

// What the thread loop does after a command.
enum class AfterCommand { Continue, EndThread };

// Finds the command's entry by exact comparison of the text (length byte
// included, case-sensitive, no trimming; first match wins) and runs it.
AfterCommand dispatchCommand(GuardCore& core, const GuardMessage& command);

// Thread priorities of the guard, mapped onto Linux scheduling.
void setGuardPriorityIdle();
void setGuardPriorityHigh();

}  // namespace quorix
