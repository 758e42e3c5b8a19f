// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string_view>

#include "GuardCore.h"

namespace quorix {

// How a job tells the window it is over: the result sentence and its icon go
// into the notification record, which raises JobFinished; some jobs also put
// the record on the console. `flag` 1 makes the window mark the current area
// "Operation stopped".
struct JobEnding {
  enum class Flag { Clear, Stopped, Keep };
  enum class Console { Silent, Echo };
  enum class OnBrokenLink { Notify, LeaveToGuard };

  std::string_view text;
  uint32_t style = StatusStyle::Success;
  Flag flag = Flag::Clear;
  Console console = Console::Silent;
  // A broken link is the guard loop's to report: an aborted job that still
  // counts link depth leaves the notification to it.
  OnBrokenLink onBrokenLink = OnBrokenLink::Notify;
};

void endJob(GuardCore& core, const JobEnding& ending);

// The ending of a job cut short: a failure with the stopped flag, whose
// notification a broken link leaves to the guard loop.
inline JobEnding abortedJob(std::string_view text, JobEnding::Console console) {
  return {text, StatusStyle::Failure, JobEnding::Flag::Stopped, console,
          JobEnding::OnBrokenLink::LeaveToGuard};
}

}  // namespace quorix
