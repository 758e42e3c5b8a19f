// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <vector>

#include "FlashAreas.h"
#include "GuardCore.h"
#include "TargetSetup.h"

namespace quorix {

// Backups before writes: what a write will overwrite goes to the front end's
// JobBackups first, and the write runs only when it was saved. Without
// JobBackups (the front end turned them off) both calls do nothing and
// return true.

// Saves `erased`, the areas the write pass will really erase, from the
// temporary image the check pass has just filled. On failure the job has
// been ended with a failure.
bool backUpAreasBeforeErase(GuardCore& core, const FlashAreas& areas,
                            const std::vector<int>& erased);

// Reads the EEPROM verified (every byte twice alike) and saves it: the old
// content must be known for certain before it is overwritten. On failure the
// job has been ended with `failureSentence`, which says that nothing was
// written.
bool backUpEepromBeforeWrite(GuardCore& core, Target& target, const char* failureSentence);

}  // namespace quorix
