#pragma once
#include <functional>

#include "EepromTransfer.h"
#include "FlashAreas.h"
#include "GuardCore.h"

namespace quorix {

// Backups before writes: what a write will overwrite goes to the front end's
// JobBackups first, and the write runs only when it was saved. Without
// JobBackups (the front end turned them off) both calls do nothing and
// return true.

// The areas the write pass will erase (they need an update and are not
// write-protected), taken from the temporary image the check pass has just
// filled. On failure the job has been ended with a failure.
bool backUpAreasBeforeErase(GuardCore& core, const FlashAreas& areas);

// Reads the EEPROM with `read` and saves it. On failure the job has been
// ended with `failureSentence`, which says that nothing was written.
bool backUpEepromBeforeWrite(GuardCore& core, const std::function<EepromReadResult()>& read,
                             const char* failureSentence);

}  // namespace quorix
