// SPDX-License-Identifier: GPL-2.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GuardTestSupport.h"

namespace quorix {

using ::testing::ElementsAre;

namespace {

// Drives a TQuorixThread guard from the test thread and checks what comes back: the reply lines it
// echoes and answers, the notifications the recording host receives, and the guard's state. The
// fixture builds the guard over a recording host, an inline window caller, a recording port and an
// instant clock, then waits for startup so that each test begins with a running, idle guard. Tests
// that need a throwing notify handler, or that restart from an exited guard with a queued caller
// the test thread pumps, build their own guard instead.
class GuardThreadTest : public ::testing::Test {
protected:
  // Order matters: the guard is constructed, the host gets a pointer back to it, and only then
  // does waitForStartup block until the thread is up.
  void SetUp() override {
    guard = std::make_unique<TQuorixThread>(host, caller, port, clock, "/tmp/unused.LRF");
    host.guard = guard.get();
    waitForStartup(*guard);
  }
  // Destroys the guard while the host, caller, port and clock that it references are still alive.
  void TearDown() override { guard.reset(); }

  // Posts one command and waits for it to finish, then takes every reply. Normally the first line
  // is the command's echo and the answer lines follow.
  std::vector<std::string> run(const GuardMessage& command) {
    EXPECT_TRUE(runCommand(*guard, command));
    return drainReplies(*guard);
  }

  RecordingHost host;
  InlineWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  std::unique_ptr<TQuorixThread> guard;
};

TEST_F(GuardThreadTest, EchoesCommandAndAnswersVersion) {
  EXPECT_THAT(run(makeCommand("VERSION")),
              ElementsAre("VERSION", "3.00 BUILD 020411 / DEBUG EXTENSION 020416"));
  // A finished command leaves the guard Idle again.
  EXPECT_EQ(guard->state(), GuardState::Idle);
}

TEST_F(GuardThreadTest, CommandTextsMatchExactly) {
  struct Case {
    std::string text;
    std::vector<std::string> replies;
  };
  // Matching is exact, so lower case or a trailing space makes a command unknown. Only empty text
  // gets the error line without an echo.
  const std::vector<Case> cases = {
      {"rfw", {"rfw", "ERROR - UNKNOWN COMMAND SEND \"rfw\""}},
      {"READ FIRMWARE ", {"READ FIRMWARE ", "ERROR - UNKNOWN COMMAND SEND \"READ FIRMWARE \""}},
      {"", {"ERROR - UNKNOWN COMMAND SEND \"\""}},  // empty text is not echoed
  };
  for (const Case& c : cases) EXPECT_EQ(run(makeCommand(c.text)), c.replies) << c.text;

  const std::string longText(100, 'Z');
  const auto replies = run(makeCommand(longText));
  ASSERT_EQ(replies.size(), 2u);
  // The error line is cut to 100 characters. Its 30-character prefix leaves room for 70 of the 100
  // Z's, so the closing quote is lost.
  EXPECT_EQ(replies[1], ("ERROR - UNKNOWN COMMAND SEND \"" + longText).substr(0, 100));
}

TEST_F(GuardThreadTest, BusyGuardRejectsAndNeverRunsTheCommand) {
  // DEADLOCK keeps the guard busy until BREAK, which lets the test post a command into a busy
  // guard.
  ASSERT_GE(guard->postCommand(makeCommand("DEADLOCK")), 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(waitForReply(*guard, "DEADLOCK TEST", lines));
  EXPECT_EQ(guard->postCommand(makeCommand("VERSION")), -1);
  guard->requestBreak();

  ASSERT_TRUE(waitForReply(*guard, "Operation aborted.", lines));
  EXPECT_THAT(lines, ElementsAre("DEADLOCK", "DEADLOCK TEST",
                                 "Quorix guard is currently busy. Click BREAK to abort job !",
                                 "ABORT DEADLOCK", "Operation aborted."));
  // The abort produces exactly one host notification: code 5, value 0x1000.
  const auto notes = host.notifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].code, 5);
  EXPECT_EQ(notes[0].getText(), "Job aborted and Quorix guard ready to start new job !");
  EXPECT_EQ(notes[0].value, 0x1000u);

  // Gives a wrongly queued VERSION time to run and answer before the test checks that no reply
  // came.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_TRUE(drainReplies(*guard).empty()) << "the rejected VERSION must never run";
}

TEST_F(GuardThreadTest, BusyRejectionCarriesCodeAndStyle) {
  ASSERT_GE(guard->postCommand(makeCommand("DEADLOCK")), 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(waitForReply(*guard, "DEADLOCK TEST", lines));
  EXPECT_EQ(guard->postCommand(makeCommand("RFW")), -1);
  GuardMessage rejected;
  // The busy rejection is the next reply after "DEADLOCK TEST". It is fetched before BREAK so that
  // abort lines cannot come first.
  ASSERT_GE(guard->fetchReply(rejected), 0);
  guard->requestBreak();
  EXPECT_EQ(rejected.getText(), "Quorix guard is currently busy. Click BREAK to abort job !");
  EXPECT_EQ(rejected.code, 3);
  EXPECT_EQ(rejected.value, 0x2000u);
  EXPECT_TRUE(waitForReply(*guard, "Operation aborted.", lines));
}

// With no job running, BREAK must produce no reply line and no notification.
TEST_F(GuardThreadTest, BreakWhileIdleDoesNothing) {
  guard->requestBreak();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_TRUE(drainReplies(*guard).empty());
  EXPECT_TRUE(host.notifications().empty());
}

TEST_F(GuardThreadTest, ExitStopsTheGuardForGood) {
  EXPECT_THAT(run(makeCommand("EXIT")), ElementsAre("EXIT", "Quorix Guard is stopped."));
  // Polls for up to about a second for the host to see the thread end.
  for (int i = 0; i < 1000 && !host.ended(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(host.ended());
  EXPECT_EQ(guard->state(), GuardState::Stopped);
  // A stopped guard refuses posts with -1 and leaves one "not running" reply in their place.
  EXPECT_EQ(guard->postCommand(makeCommand("VERSION")), -1);
  EXPECT_THAT(drainReplies(*guard), ElementsAre("Quorix guard is not running, command rejected."));
}

TEST_F(GuardThreadTest, NudgeDuringDeadlockReportsBrokenLink) {
  ASSERT_GE(guard->postCommand(makeCommand("DEADLOCK")), 0);
  while (guard->state() != GuardState::Busy) std::this_thread::yield();
  guard->watchdogNudge();
  std::vector<std::string> lines;
  ASSERT_TRUE(waitForReply(*guard, "Communication with Quorix broken.", lines));
  const auto notes = host.notifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].code, 10);
  // The notification text is length-prefixed: text[0] holds 74, and the last text byte, text[74],
  // is zero.
  EXPECT_EQ(notes[0].text[0], 74);
  EXPECT_EQ(notes[0].text[74], 0);
  // The broken-link path must leave no link transfer depth behind.
  EXPECT_EQ(guard->linkDepth(), 0);
}

TEST_F(GuardThreadTest, DirectCallsEchoTheirSettings) {
  // Each setter returns the value just set and echoes a reply line, with no command posted.
  EXPECT_TRUE(guard->setStopOnError(true));
  EXPECT_FALSE(guard->setStopOnError(false));
  guard->setEepromLoadFile("in.bin");
  guard->setEepromSaveFile("out.bin");
  EXPECT_THAT(drainReplies(*guard), ElementsAre("ENABLE STOP ON ERROR", "DISABLE STOP ON ERROR",
                                                "EELOADFILENAME in.bin", "EESAVEFILENAME out.bin"));
}

TEST_F(GuardThreadTest, PriorityAndProgrammingCommandsNotify) {
  EXPECT_THAT(run(makeCommand("IPRIO")), ElementsAre("IPRIO", "SET GUARD PRIORITY TO IDLE"));
  EXPECT_THAT(run(makeCommand("HIGH PRIORITY")),
              ElementsAre("HIGH PRIORITY", "SET GUARD PRIORITY TO HIGH"));
  EXPECT_THAT(run(makeCommand("ENABLEPGM")),
              ElementsAre("ENABLEPGM", "Set programming to enabled."));
  EXPECT_THAT(run(makeCommand("DISABLEPGM")),
              ElementsAre("DISABLEPGM", "Set programming to disabled."));
  const auto notes = host.notifications();
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].getText(), "Quorix Guard set to Idle priority.");
  EXPECT_EQ(notes[1].getText(), "Quorix Guard set to High priority.");
  // The programming commands notify with code 11, and param carries the new state: 1 for enabled,
  // 0 for disabled.
  EXPECT_EQ(notes[2].code, 11);
  EXPECT_EQ(notes[2].param, 1);
  EXPECT_EQ(notes[3].param, 0);
  EXPECT_THAT(run(makeCommand("RESTART")),
              ElementsAre("RESTART", "Quorix Guard is restarted by user program."));
}

TEST(GuardThreadFatal, HandlerExceptionEndsTheGuardWithThreeStarLines) {
  RecordingHost host;
  // Every notification throws, so the first notification a command sends turns into a fatal guard
  // exception.
  host.onNotify = [](GuardMessage&) { throw std::runtime_error("window handler failed"); };
  InlineWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  TQuorixThread guard(host, caller, port, clock, "/tmp/unused.LRF");
  waitForStartup(guard);
  // The function, address and data given here (5, 0x1234, 0xABCD) reappear in the last fatal line,
  // together with callback 11, the code of the notification that threw.
  ASSERT_TRUE(runCommand(guard, makeCommand("ENABLEPGM", 5, 0x1234, 0xABCD)));
  const auto lines = drainReplies(guard);
  // Five lines: the echo, the answer, and the three "***" lines.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Set programming to enabled.");
  EXPECT_EQ(lines[2].rfind("*** FATAL QUORIX GUARD EXCEPTION - ", 0), 0u);
  EXPECT_EQ(lines[3], "*** LAST ERROR REPORT \"window handler failed\"");
  EXPECT_EQ(lines[4], "*** ERROR:  FUNCTION: 5   ADR:00001234   DATA:0000ABCD   CALLBACK: 11");
  EXPECT_EQ(guard.state(), GuardState::Stopped);
}

// A port's reason can be longer than a console line: it must reach the
// console whole, and the front end gets it for its box.
TEST(GuardThreadFatal, LongReasonGoesWholeOverSeveralLines) {
  // This reason is too long for one console line, so the fatal report takes six lines instead of
  // five.
  const std::string reason =
      "ppdev:/dev/parport0: cannot open /dev/parport0: Permission denied (add yourself to the "
      "group lp, or choose another port with --port)";
  RecordingHost host;
  host.onNotify = [&](GuardMessage&) { throw std::runtime_error(reason); };
  InlineWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  TQuorixThread guard(host, caller, port, clock, "/tmp/unused.LRF");
  waitForStartup(guard);
  // Before any failure the stop reason is empty. It is only checked again once the thread has
  // ended.
  EXPECT_EQ(guard.stopReason(), "");
  ASSERT_TRUE(runCommand(guard, makeCommand("ENABLEPGM")));
  const auto lines = drainReplies(guard);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].rfind("*** LAST ERROR REPORT \"ppdev:/dev/parport0: ", 0), 0u);
  EXPECT_EQ(lines[4].rfind("*** ", 0), 0u);
  // substr(22) strips "*** LAST ERROR REPORT " and substr(4) strips "*** ". Joining the two parts
  // with one space rebuilds the quoted reason, so the split must fall on a space and lose nothing.
  EXPECT_EQ(lines[3].substr(22) + " " + lines[4].substr(4), "\"" + reason + "\"");
  while (!guard.threadEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(guard.stopReason(), reason);
}

TEST(GuardThreadRestart, NewGuardKeepsStopOnErrorVerifiedReadsAndFileNamesOnly) {
  RecordingHost host;
  // With a queued caller, calls meant for the window thread wait until the test thread runs them.
  QueuedWindowCaller caller;  // exercised here: the test thread pumps it
  RecordingPort port;
  InstantClock clock;
  auto old = std::make_unique<TQuorixThread>(host, caller, port, clock, "/tmp/unused.LRF");
  old->setStopOnError(true);
  old->setVerifyReads(true);
  old->setFirstFileName("a.bin");
  old->setEepromSaveFile("ee.bin");
  coreOf(*old).selectBoard(*boardForSelection(1));
  coreOf(*old).link.portBase = 0x278;
  old->postCommand(makeCommand("EXIT"));
  while (!old->threadEnded() || caller.runPending() > 0) caller.waitForCall(5);
  caller.runPending();

  // The new guard takes only the stop-on-error flag, verified reads and the file names from the
  // old one. The board and port base set on the old core are not carried over.
  auto fresh = TQuorixThread::createAgain(*old, host, caller, port, clock);
  EXPECT_TRUE(coreOf(*fresh).stopOnError.load());
  EXPECT_TRUE(coreOf(*fresh).verifyReads.load());
  EXPECT_EQ(coreOf(*fresh).files.first(), "a.bin");
  EXPECT_EQ(coreOf(*fresh).files.eepromSave(), "ee.bin");
  EXPECT_EQ(&coreOf(*fresh).board(), &defaultBoard());
  EXPECT_EQ(coreOf(*fresh).board().hardwareType, 0);
  // The port base goes back to 0x378 even though the old guard had 0x278.
  EXPECT_EQ(coreOf(*fresh).link.portBase.load(), 0x378);
  EXPECT_EQ(coreOf(*fresh).board().flashBase, 0x7FE00000u);
  EXPECT_EQ(coreOf(*fresh).board().areaCount, 19);
  // The guard is terminated before the caller shuts down, so the caller is still there for any
  // call made during termination.
  fresh->requestTermination();
  caller.shutdown();
}

}  // namespace

}  // namespace quorix
