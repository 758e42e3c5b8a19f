// SPDX-License-Identifier: GPL-2.0-or-later
// How the guard meets the window: synchronous calls on the window's thread,
// exceptions carried back, and a notification record that keeps its fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "GuardTestSupport.h"

namespace quorix {

namespace {

// Pumps the queued caller on this (the "window's") thread until done() holds.
template <typename Done>
void pumpUntil(QueuedWindowCaller& caller, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + hangLimit(std::chrono::seconds(10));
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    caller.waitForCall(5);
    caller.runPending();
  }
}

TEST(WindowSeam, HandlerRunsOnTheWindowThreadWhileTheGuardWaits) {
  RecordingHost host;
  QueuedWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  std::thread::id handlerThread;
  size_t repliesSeenInHandler = 0;
  TQuorixThread* guardPointer = nullptr;
  host.onNotify = [&](GuardMessage&) {
    handlerThread = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the guard must not move on
    repliesSeenInHandler = drainReplies(*guardPointer).size();
  };
  TQuorixThread guard(host, caller, port, clock, "/tmp/unused.LRF");
  guardPointer = &guard;
  pumpUntil(caller, [&] { return !coreOf(guard).replies.empty(); });
  drainReplies(guard);

  // ENABLEPGM replies first and then notifies: while the handler runs,
  // exactly the echo and that reply exist, and nothing comes after them.
  const uint64_t before = guard.commandsDone();
  ASSERT_GE(guard.postCommand(makeCommand("ENABLEPGM")), 0);
  pumpUntil(caller, [&] { return guard.commandsDone() != before; });
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(repliesSeenInHandler, 2u);
  EXPECT_EQ(guard.state(), GuardState::Idle);
  guard.requestTermination();
  pumpUntil(caller, [&] { return guard.threadEnded(); });
  caller.shutdown();
}

TEST(WindowSeam, HandlerExceptionIsRaisedInTheGuardThread) {
  RecordingHost host;
  QueuedWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  host.onNotify = [](GuardMessage&) { throw std::runtime_error("no such window"); };
  TQuorixThread guard(host, caller, port, clock, "/tmp/unused.LRF");
  ASSERT_GE(guard.postCommand(makeCommand("RESET")), 0);
  pumpUntil(caller, [&] { return guard.threadEnded(); });
  caller.shutdown();
  const auto lines = drainReplies(guard);
  EXPECT_THAT(lines, testing::Contains("*** LAST ERROR REPORT \"no such window\""));
  EXPECT_THAT(lines, testing::Not(testing::Contains("RESET QUORIX INTERFACE")))
      << "the job must not go on after the failed call";
  EXPECT_EQ(guard.state(), GuardState::Stopped);
}

TEST(WindowSeam, ShutDownCallerNeverLeavesTheGuardHanging) {
  RecordingHost host;
  QueuedWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  caller.shutdown();  // the window has gone before the guard reports anything
  TQuorixThread guard(host, caller, port, clock, "/tmp/unused.LRF");
  ASSERT_GE(guard.postCommand(makeCommand("ENABLEPGM")), 0);
  for (int i = 0; i < 2000 && !guard.threadEnded(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(guard.threadEnded());
}

TEST(WindowSeam, NotificationFieldsKeepTheirLastValues) {
  RecordingHost host;
  InlineWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  TQuorixThread guard(host, caller, port, clock, "/tmp/unused.LRF");
  waitForStartup(guard);
  ASSERT_TRUE(runCommand(guard, makeCommand("ENABLEPGM")));  // sets param 1 only
  ASSERT_GE(guard.postCommand(makeCommand("DEADLOCK")), 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(waitForReply(guard, "DEADLOCK TEST", lines));
  guard.requestBreak();
  ASSERT_TRUE(waitForReply(guard, "Operation aborted.", lines));

  const auto notes = host.notifications();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].code, 5);
  EXPECT_EQ(notes[1].param, 1) << "the abort report does not set param";
  EXPECT_EQ(notes[1].flag, notes[0].flag) << "nor flag";
}

}  // namespace

}  // namespace quorix
