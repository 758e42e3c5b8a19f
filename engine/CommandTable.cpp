// SPDX-License-Identifier: GPL-2.0-or-later
#include "CommandTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "Jobs.h"

namespace quorix {

namespace {

void replyVersion(GuardCore& core, const GuardMessage&) {
  core.reply("3.00 BUILD 020411 / DEBUG EXTENSION 020416");
}

void setDriver(GuardCore& core, const GuardMessage& command) {
  core.link.laptopDriver = command.param != 0;
}

// Loops until the break flag rises, with no link work and no timeout, so only a BREAK or the
// watchdog's raised flag ends it and prints the second line.
void deadlockTest(GuardCore& core, const GuardMessage&) {
  core.reply("DEADLOCK TEST");
  while (!core.breakRaised()) {
    // Spins on purpose: this is how a hung job looks to the window.
  }
  core.reply("ABORT DEADLOCK");
}

// Every sentence sent this way is styled as a success, whatever it says.
void statusSentence(GuardCore& core, std::string_view text) {
  core.notification.setText(text);
  core.notification.value = StatusStyle::Success;
  core.notify(Notification::StatusText);
}

void idlePriority(GuardCore& core, const GuardMessage&) {
  setGuardPriorityIdle();
  statusSentence(core, "Quorix Guard set to Idle priority.");
  core.reply("SET GUARD PRIORITY TO IDLE");
}

void highPriority(GuardCore& core, const GuardMessage&) {
  setGuardPriorityHigh();
  statusSentence(core, "Quorix Guard set to High priority.");
  core.reply("SET GUARD PRIORITY TO HIGH");
}

void restartAnswer(GuardCore& core, const GuardMessage&) {
  core.reply("Quorix Guard is restarted by user program.");
}

// The window learns the new setting from `param` (1 enabled, 0 disabled) of the shared
// notification record, which is set just before the notification is raised.
void programmingEnable(GuardCore& core, bool enable) {
  core.reply(enable ? "Set programming to enabled." : "Set programming to disabled.");
  core.notification.param = enable ? 1 : 0;
  core.notify(Notification::ProgrammingEnable);
}
void enablePgm(GuardCore& core, const GuardMessage&) { programmingEnable(core, true); }
void disablePgm(GuardCore& core, const GuardMessage&) { programmingEnable(core, false); }

// Only marks the guard stopped and replies; the thread loop ends because the EXIT entry returns
// EndThread.
void stopGuard(GuardCore& core, const GuardMessage&) {
  core.state.store(static_cast<int32_t>(GuardState::Stopped));
  core.reply("Quorix Guard is stopped.");
}

// Commands that may face another receiver, or a receiver in another state,
// than the one whose flash the temporary image holds.
enum class Cache { Keep, Drop };

// One row of the vocabulary: the exact text, the job it runs, whether the cached flash image is
// dropped first, and what the thread loop does afterwards (Continue unless the row says
// otherwise).
struct CommandEntry {
  std::string_view text;
  JobFunction run;
  Cache cache = Cache::Keep;
  AfterCommand after = AfterCommand::Continue;
};

// The vocabulary in the order it is searched.
const std::array<CommandEntry, 33> kCommands{{
    {"READ FIRMWARE", runReadFirmware},
    {"RFW", runReadFirmware},
    {"WRITE FIRMWARE", runWriteFirmware},
    {"WFW", runWriteFirmware},
    {"PREVIEW FIRMWARE", runPreviewFirmware},
    {"PFW", runPreviewFirmware},
    {"EEREAD", runEepromRead},
    {"EEVIEW", runEepromView},
    {"EEWRITE", runEepromWrite},
    {"EEERASE", runEepromErase},
    {"RESTORE", runRestoreBackup, Cache::Drop},
    {"BOOTCODE", runBootcode},
    {"SIGNATURE", runSignature, Cache::Drop},
    {"QUORIX", runIdentifyInterface},
    {"VERSION", replyVersion},
    {"SETHARDWARE", runSetHardware, Cache::Drop},
    {"DIAG", runDiagnostic},
    {"EMI_INIT", runEmiInit},
    {"SETDRIVER", setDriver},
    {"BLOCKMODE", runBlockModeToggle},
    {"WBB", runBlockWrite},
    {"RBB", runBlockRead},
    {"EXIT", stopGuard, Cache::Keep, AfterCommand::EndThread},
    {"DEADLOCK", deadlockTest},
    {"IDLE PRIORITY", idlePriority},
    {"IPRIO", idlePriority},
    {"HIGH PRIORITY", highPriority},
    {"HPRIO", highPriority},
    {"RESTART", restartAnswer},
    {"RESET", runResetInterface, Cache::Drop},
    {"RST", runResetInterface, Cache::Drop},
    {"ENABLEPGM", enablePgm},
    {"DISABLEPGM", disablePgm},
}};

// The command text is length-prefixed: "RBB" matches only when text[0] is 3 and the next three
// bytes are 'R','B','B', so a longer text such as "RBBX" or a trailing space never matches.
bool sameText(const GuardMessage& command, std::string_view text) {
  return command.text[0] == text.size() &&
         std::memcmp(command.text + 1, text.data(), text.size()) == 0;
}

void unknownCommand(GuardCore& core, const GuardMessage& command) {
  core.reply("ERROR - UNKNOWN COMMAND SEND \"" + command.getText() + "\"");
}

}  // namespace

// The first matching row wins, so "RFW" and "READ FIRMWARE" both reach runReadFirmware. A Drop row
// discards the cached image before the job starts, so the job cannot see content from another
// receiver. The step count is reset to zero and verifiedUnit is cleared, so progress from an
// earlier job does not carry over.
AfterCommand dispatchCommand(GuardCore& core, const GuardMessage& command) {
  for (const CommandEntry& entry : kCommands) {
    if (!sameText(command, entry.text)) continue;
    if (entry.cache == Cache::Drop) core.dropCachedContent();
    core.link.beginSteps(0);
    core.verifiedUnit.clear();
    entry.run(core, command);
    return entry.after;
  }
  unknownCommand(core, command);
  return AfterCommand::Continue;
}

// Compares plain text with no length byte, so a caller checks a typed word against the same
// vocabulary that dispatch uses.
bool isGuardCommand(std::string_view text) {
  return std::any_of(kCommands.begin(), kCommands.end(),
                     [&](const CommandEntry& entry) { return entry.text == text; });
}

}  // namespace quorix
