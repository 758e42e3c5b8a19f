// SPDX-License-Identifier: GPL-2.0-or-later
#include "JobEnding.h"

namespace quorix {

void endJob(GuardCore& core, const JobEnding& ending) {
  GuardMessage& record = core.notification;
  record.setText(ending.text);
  record.code = static_cast<int32_t>(Notification::JobFinished);
  record.value = ending.style;
  // Keep leaves the flag as an earlier step set it; otherwise Stopped writes 1 and Clear writes 0.
  if (ending.flag != JobEnding::Flag::Keep)
    record.flag = ending.flag == JobEnding::Flag::Stopped ? 1 : 0;
  // The console copy goes out before the notification.
  if (ending.console == JobEnding::Console::Echo) core.replyRecord(record);
  const bool linkBroken = core.link.linkDepth.load() != 0;
  // A nonzero depth means a transfer was cut short, so the guard loop's break handling reports it
  // instead.
  if (ending.onBrokenLink == JobEnding::OnBrokenLink::LeaveToGuard && linkBroken) return;
  core.notify(Notification::JobFinished);
}

}  // namespace quorix
