// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "GuardCore.h"

namespace quorix {

// The three loopback tests of the box (only the PC and the box connected):
// ACK exercises the acknowledge lines alone, DATA checks that every byte
// comes back unchanged, FLOW only that the bytes keep flowing.
enum class LoopbackTest { Ack, Data, Flow };

// Runs one test on the notification record (which holds the DIAG command):
// asks the window to confirm, counts the rounds with progress notifications,
// and reports the outcome as a reply and a JobFinished. Leaves `code` at 0.
void runLoopbackTest(GuardCore& core, LoopbackTest test, bool longTest);

}  // namespace quorix
