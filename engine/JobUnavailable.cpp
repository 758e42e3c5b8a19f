/*
 * Reports a command this build cannot run: one console reply, then a failure JobFinished
 * notification with the stopped flag cleared.
 */
#include "Jobs.h"

void reportJobUnavailable(GuardCore& core, const GuardMessage& command) {
  core.reply("ERROR - " + command.getText() + " IS NOT AVAILABLE IN THIS BUILD");
  core.notification.setText("Function Failed - " + command.getText() + " is not available.");
  core.notification.flag = 0;
  core.notification.value = StatusStyle::Failure;
  core.notify(Notification::JobFinished);
}
