#include "Jobs.h"

// Placeholder until the diagnostics jobs land.
void runDiagnostic(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runBlockWrite(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
void runBlockRead(GuardCore& core, const GuardMessage& c) { reportJobUnavailable(core, c); }
