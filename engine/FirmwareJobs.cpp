/*
 * Each of the three firmware job entry points passes its core and message to reportJobUnavailable
 * instead of doing any flash work.
 */
#include "Jobs.h"

// Placeholder until the firmware jobs land.
void runReadFirmware(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runWriteFirmware(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runPreviewFirmware(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
