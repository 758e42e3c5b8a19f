// SPDX-License-Identifier: GPL-2.0-or-later
// A command's outcome comes from what the guard sent, whatever its wording.
#include <gtest/gtest.h>

#include <vector>

#include "JobOutcome.h"
#include "NotificationText.h"

namespace quorix {

namespace {

// Builds a notification with the given code, value and flag. The text is always the same filler,
// which shows that the outcome never depends on the wording.
GuardMessage record(Notification code, uint32_t value = 0, int32_t flag = 0) {
  GuardMessage m = GuardMessage::withText("any words at all");
  m.code = static_cast<int32_t>(code);
  m.value = value;
  m.flag = flag;
  return m;
}

// Builds the command the tracker judges. For DIAG, param carries the function number.
GuardMessage command(const char* text, int32_t param = 0) {
  GuardMessage m = GuardMessage::withText(text);
  m.param = param;
  return m;
}

TEST(JobOutcome, JudgedByCommandAndNotifications) {
  // A notification paired with whether the command had already returned when it arrived.
  struct Sent {
    GuardMessage record;
    bool commandReturned;
  };
  struct Case {
    const char* name;
    GuardMessage command;
    std::vector<Sent> sent;
    JobOutcome expected;
  };
  // A JobFinished with Failure and flag 1 means the job was stopped, while flag 1 on a Success is
  // ignored.
  const GuardMessage success = record(Notification::JobFinished, StatusStyle::Success);
  const GuardMessage failure = record(Notification::JobFinished, StatusStyle::Failure);
  const GuardMessage stopped = record(Notification::JobFinished, StatusStyle::Failure, 1);
  // A success that arrives after the command returned means an abort. LinkBroken wins over an
  // earlier failure. Command words are case-sensitive, and DIAG succeeds for function 24 but fails
  // for 25.
  const std::vector<Case> cases = {
      {"no notification", command("VERSION"), {}, JobOutcome::Succeeded},
      {"success", command("RFW"), {{success, false}}, JobOutcome::Succeeded},
      // The block jobs leave a stale flag on their success.
      {"success with a stale flag",
       command("RBB"),
       {{record(Notification::JobFinished, StatusStyle::Success, 1), false}},
       JobOutcome::Succeeded},
      {"failure", command("WFW"), {{failure, false}}, JobOutcome::Failed},
      {"job cut short", command("RFW"), {{stopped, false}}, JobOutcome::Aborted},
      {"guard loop's abort report", command("DEADLOCK"), {{success, true}}, JobOutcome::Aborted},
      {"stopped on error",
       command("WFW"),
       {{record(Notification::StoppedOnError), false}, {success, true}},
       JobOutcome::Aborted},
      {"broken link beats the rest",
       command("RFW"),
       {{failure, false}, {record(Notification::LinkBroken), true}},
       JobOutcome::LinkBroken},
      {"unknown word", command("rfw"), {}, JobOutcome::Failed},
      {"unknown diagnostic function", command("DIAG", 25), {}, JobOutcome::Failed},
      {"known diagnostic function", command("DIAG", 24), {}, JobOutcome::Succeeded},
      {"unrecognised signature is news, not a failure",
       command("SIGNATURE"),
       {{record(Notification::SignatureResult, 0, 1), false}},
       JobOutcome::Succeeded},
  };
  // Each case uses a fresh tracker: start, then the notifications in order, then outcome().
  for (const Case& c : cases) {
    OutcomeTracker tracker;
    tracker.start(c.command);
    for (const Sent& s : c.sent) tracker.notification(s.record, s.commandReturned);
    EXPECT_EQ(tracker.outcome(), c.expected) << c.name;
  }
}

// A reply of CommandRejected gives Rejected. The same tracker is reused, because start() begins a
// new judgement.
TEST(JobOutcome, RejectionAndAStoppedGuard) {
  OutcomeTracker tracker;
  tracker.start(command("VERSION"));
  tracker.reply(record(Notification::CommandRejected, StatusStyle::Busy));
  EXPECT_EQ(tracker.outcome(), JobOutcome::Rejected);

  // A stopped guard counts as success only for EXIT. For any other command it gives GuardStopped.
  tracker.start(command("EXIT"));
  tracker.guardStopped();
  EXPECT_EQ(tracker.outcome(), JobOutcome::Succeeded);
  tracker.start(command("RFW"));
  tracker.guardStopped();
  EXPECT_EQ(tracker.outcome(), JobOutcome::GuardStopped);
}

// Expected format is "Name: text", followed by bracketed or parenthesised extras. An empty text
// leaves two spaces. The value is shown as eight upper-case hex digits, and Failure adds
// "(failed)".
TEST(NotificationText, NameTextAndTheFieldsWorthShowing) {
  GuardMessage signature = record(Notification::SignatureResult, 0, 1);
  signature.setText("AMD ?");
  EXPECT_EQ(describeNotification(signature), "SignatureResult: AMD ? (not recognised)");
  GuardMessage value = record(Notification::DiagValue, 0x1234ABCD);
  value.setText("");
  EXPECT_EQ(describeNotification(value), "DiagValue:  [value 1234ABCD]");
  // A code without a text of its own does not show the record's old text.
  EXPECT_EQ(describeNotification(record(Notification::ProgrammingEnable)),
            "ProgrammingEnable: programming disabled");
  EXPECT_EQ(describeNotification(record(Notification::JobFinished, StatusStyle::Failure)),
            "JobFinished: any words at all (failed)");
}

}  // namespace

}  // namespace quorix
