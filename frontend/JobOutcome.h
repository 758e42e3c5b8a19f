// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "GuardMessage.h"

namespace quorix {

// How a command ended, judged by what the guard sent while it ran, never by
// the wording of its console lines. Ordered from good to bad: a command keeps
// the worst outcome it met.
enum class JobOutcome { Succeeded, Failed, Aborted, LinkBroken, Rejected, GuardStopped };

const char* outcomeName(JobOutcome outcome);

// Follows one command from its post to its end.
class OutcomeTracker {
public:
  // A new command: a word the guard does not know, or a diagnostic function
  // it has not got, is a failure from the start.
  void start(const GuardMessage& command);
  // A notification; `commandReturned` says whether the command's job had
  // already returned, which makes a JobFinished the guard loop's abort report.
  void notification(const GuardMessage& record, bool commandReturned);
  // A reply; the guard answers a command it cannot take (busy, not running)
  // with a CommandRejected record on the console.
  void reply(const GuardMessage& record);
  void rejected() { worsen(JobOutcome::Rejected); }
  // The guard thread ended while the command ran: fine after EXIT, a failure
  // after anything else.
  void guardStopped();

  JobOutcome outcome() const { return outcome_; }

private:
  void worsen(JobOutcome outcome);
  JobOutcome outcome_ = JobOutcome::Succeeded;
  bool isExit_ = false;
};

}  // namespace quorix
