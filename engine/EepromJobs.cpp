#include "Jobs.h"

// Placeholder until the EEPROM jobs land.
void runEepromRead(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runEepromView(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runEepromWrite(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runEepromErase(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runBootcode(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
