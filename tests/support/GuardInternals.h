// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// For tests only: the guard's own state, which the seam keeps private.
#include "GuardCore.h"
#include "QuorixThread.h"

namespace quorix {

struct GuardInternals {
  static GuardCore& core(TQuorixThread& guard) { return *guard.core_; }
};

inline GuardCore& coreOf(TQuorixThread& guard) { return GuardInternals::core(guard); }

}  // namespace quorix
