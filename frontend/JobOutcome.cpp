// SPDX-License-Identifier: GPL-2.0-or-later
#include "JobOutcome.h"

#include "QuorixThread.h"

namespace quorix {

namespace {
// Only DIAG commands whose param lies in 1..24 are accepted by start(); any other function number
// makes the command Failed before the guard answers.
constexpr int kFirstDiagFunction = 1;
constexpr int kLastDiagFunction = 24;
}  // namespace

const char* outcomeName(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::Succeeded: return "succeeded";
    case JobOutcome::Failed: return "failed";
    case JobOutcome::Aborted: return "aborted";
    case JobOutcome::LinkBroken: return "link broken";
    case JobOutcome::Rejected: return "rejected";
    case JobOutcome::GuardStopped: return "guard stopped";
  }
  return "?";
}

// Each start() resets the outcome to Succeeded, so one tracker can follow command after command;
// isExit_ is kept for guardStopped().
void OutcomeTracker::start(const GuardMessage& command) {
  outcome_ = JobOutcome::Succeeded;
  const std::string text = command.getText();
  isExit_ = text == "EXIT";
  // The checks here can only raise the outcome, so a DIAG word that is known but has a bad param
  // still ends up Failed.
  if (!isGuardCommand(text)) worsen(JobOutcome::Failed);
  if (text == "DIAG" && (command.param < kFirstDiagFunction || command.param > kLastDiagFunction))
    worsen(JobOutcome::Failed);
}

void OutcomeTracker::notification(const GuardMessage& record, bool commandReturned) {
  // Codes not named below leave the outcome as it is.
  switch (static_cast<Notification>(record.code)) {
    case Notification::LinkBroken: worsen(JobOutcome::LinkBroken); break;
    case Notification::StoppedOnError: worsen(JobOutcome::Failed); break;
    // A JobFinished that comes after the command returned always counts as Aborted; before that,
    // only a Failure value lowers the outcome, and then the flag picks Aborted (nonzero) or Failed
    // (zero).
    case Notification::JobFinished:
      // The block jobs keep a stale flag on success, so the flag only
      // tells an abort from a failure.
      if (commandReturned)
        worsen(JobOutcome::Aborted);
      else if (record.value == StatusStyle::Failure)
        worsen(record.flag != 0 ? JobOutcome::Aborted : JobOutcome::Failed);
      break;
    default: break;
  }
}

void OutcomeTracker::reply(const GuardMessage& record) {
  if (record.code == static_cast<int32_t>(Notification::CommandRejected)) rejected();
}

// After EXIT the guard's end is expected, so the outcome stays as it was.
void OutcomeTracker::guardStopped() {
  if (!isExit_) worsen(JobOutcome::GuardStopped);
}

// Relies on the enum's order: Failed then Aborted gives Aborted, while Aborted then Failed stays
// Aborted.
void OutcomeTracker::worsen(JobOutcome outcome) {
  if (outcome > outcome_) outcome_ = outcome;
}

}  // namespace quorix
