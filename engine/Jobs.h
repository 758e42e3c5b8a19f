// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "GuardCore.h"

namespace quorix {

// The entry point of every job of the command vocabulary. Each takes the
// command record as fetched (most ignore it) and runs on the guard thread.
using JobFunction = void (*)(GuardCore&, const GuardMessage&);

// TargetSetup.cpp
void runSetHardware(GuardCore& core, const GuardMessage& command);
void runEmiInit(GuardCore& core, const GuardMessage& command);
void runResetInterface(GuardCore& core, const GuardMessage& command);
void runBlockModeToggle(GuardCore& core, const GuardMessage& command);
// SignatureJobs.cpp
void runSignature(GuardCore& core, const GuardMessage& command);
void runIdentifyInterface(GuardCore& core, const GuardMessage& command);
// FirmwareRead.cpp, FirmwareWrite.cpp
void runReadFirmware(GuardCore& core, const GuardMessage& command);
void runWriteFirmware(GuardCore& core, const GuardMessage& command);
void runPreviewFirmware(GuardCore& core, const GuardMessage& command);
// EepromJobs.cpp
void runEepromRead(GuardCore& core, const GuardMessage& command);
void runEepromView(GuardCore& core, const GuardMessage& command);
void runEepromWrite(GuardCore& core, const GuardMessage& command);
void runEepromErase(GuardCore& core, const GuardMessage& command);
void runBootcode(GuardCore& core, const GuardMessage& command);
// BackupRestore.cpp
void runRestoreBackup(GuardCore& core, const GuardMessage& command);
// DiagnosticJobs.cpp, BlockTransfer.cpp
void runDiagnostic(GuardCore& core, const GuardMessage& command);
void runBlockWrite(GuardCore& core, const GuardMessage& command);
void runBlockRead(GuardCore& core, const GuardMessage& command);

}  // namespace quorix
