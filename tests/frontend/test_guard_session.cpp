// SPDX-License-Identifier: GPL-2.0-or-later
// The window's half of the guard protocol against a real guard on the
// simulated receiver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "AreaTable.h"
#include "CommandSequence.h"
#include "GuardSession.h"
#include "HangLimits.h"
#include "PortOpening.h"

namespace quorix {

namespace {

using namespace std::chrono_literals;
using ::testing::Contains;

class CountingView : public SessionView {
public:
  void consoleReply(const GuardMessage& reply) override {
    std::lock_guard<std::mutex> lock(mutex);
    replies.push_back(reply.getText());
  }
  void repliesLost(uint64_t) override {}
  void notify(GuardMessage& record) override {
    std::lock_guard<std::mutex> lock(mutex);
    notifications.push_back(record.code);
  }
  void areaEvent(int, AreaEvent) override {}
  void guardEnded() override {}
  void commandEnded(const GuardMessage& command, JobOutcome outcome) override {
    std::lock_guard<std::mutex> lock(mutex);
    ended.push_back({command.getText(), outcome, replies.size()});
  }

  struct Ended {
    std::string command;
    JobOutcome outcome;
    std::size_t repliesBefore;  // replies that had arrived when it was reported
    bool operator==(const Ended&) const = default;
  };
  std::mutex mutex;
  std::vector<Ended> ended;
  std::vector<std::string> replies;
  std::vector<int32_t> notifications;
};

GuardMessage command(const char* text, int32_t param = 0) {
  GuardMessage m = GuardMessage::withText(text);
  m.param = param;
  return m;
}

class GuardSessionTest : public ::testing::Test {
protected:
  void start(const std::string& port) {
    this->port = openPortByName(port, "");
    session =
        std::make_unique<GuardSession>(*this->port, clock, "/tmp/quorix-session-test.LRF", view);
  }
  JobOutcome runAll(const std::vector<GuardMessage>& commands) {
    CommandSequence sequence(*session);
    sequence.run(commands);
    return session->lastOutcome();
  }
  // Pumps until the posted command has ended.
  void waitForEnd() {
    const auto deadline = std::chrono::steady_clock::now() + hangLimit(20s);
    while (session->commandRunning() && std::chrono::steady_clock::now() < deadline)
      session->pumpFor(5);
  }

  // One timer tick, once the guard has used CPU time since the last one: the
  // watchdog counts only ticks in which the guard ran.
  void tickAfterGuardRan() {
    const int64_t before = session->guard().cpuTimeUsed();
    while (session->guard().cpuTimeUsed() == before) session->pumpFor(1);
    session->timerTick();
  }

  InstantClock clock;
  CountingView view;
  std::unique_ptr<PortIO> port;
  std::unique_ptr<GuardSession> session;
};

TEST_F(GuardSessionTest, OutcomesOfWholeCommands) {
  start("sim");
  EXPECT_EQ(runAll({command("VERSION")}), JobOutcome::Succeeded);
  EXPECT_EQ(runAll({command("SIGNATURE")}), JobOutcome::Succeeded);
  EXPECT_EQ(runAll({command("rfw")}), JobOutcome::Failed);
  EXPECT_EQ(runAll({command("DEADLOCK"), command("STOP")}), JobOutcome::Aborted);
  EXPECT_EQ(runAll({command("VERSION")}),
            JobOutcome::Succeeded);  // the abort stayed with its command
}

// The guard looks at its queue every 20 ms: a BREAK in between still stops
// the command once it starts.
TEST_F(GuardSessionTest, BreakRightAfterPostingIsNotLost) {
  start("sim");
  ASSERT_TRUE(session->post(command("DEADLOCK")));
  session->requestBreak();
  waitForEnd();
  EXPECT_FALSE(session->commandRunning());
  EXPECT_EQ(session->lastOutcome(), JobOutcome::Aborted);
}

TEST_F(GuardSessionTest, BusyGuardRejectsAPost) {
  start("sim");
  ASSERT_TRUE(session->post(command("DEADLOCK")));
  while (session->guard().state() != GuardState::Busy) session->pumpFor(1);
  EXPECT_FALSE(session->post(command("VERSION")));
  EXPECT_EQ(session->lastOutcome(), JobOutcome::Rejected);
  session->requestBreak();
  session->finish();
}

// The watchdog counts timer ticks, not seconds: 30 ticks of a stalled link
// earn one nudge, which the guard reports as a broken link. Without timeout
// control the job waits until the technician breaks it off, and as the link
// depth is back to 0 by then, that is an abort.
TEST_F(GuardSessionTest, WatchdogBreaksAStalledLinkOnlyUnderTimeoutControl) {
  for (const bool timeoutControl : {true, false}) {
    SCOPED_TRACE(timeoutControl);
    start("sim:dead");
    session->setTimeoutControl(timeoutControl);
    ASSERT_TRUE(session->post(command("SIGNATURE")));
    while (session->guard().linkDepth() == 0) session->pumpFor(1);
    for (int tick = 0; tick < GuardSession::kWatchdogTicks + 5; ++tick) tickAfterGuardRan();
    if (!timeoutControl) {
      for (int i = 0; i < 20; ++i) session->pumpFor(10);
      EXPECT_TRUE(session->commandRunning());
      session->requestBreak();
    }
    waitForEnd();
    EXPECT_EQ(session->lastOutcome(),
              timeoutControl ? JobOutcome::LinkBroken : JobOutcome::Aborted);
    session.reset();
  }
}

// A port that holds the guard inside one read until the test lets it go:
// the guard then sits in a transfer without running, as a guard does that a
// busy machine gives no CPU time.
class HoldingPort : public PortIO {
public:
  explicit HoldingPort(std::unique_ptr<PortIO> port) : port_(std::move(port)) {}
  uint8_t in(uint16_t address) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (holdWhen_ && holdWhen_()) {
      holdWhen_ = nullptr;
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return !held_; });
    }
    return port_->in(address);
  }
  void out(uint16_t address, uint8_t value) override { port_->out(address, value); }
  // The first read for which the condition holds (asked on the guard's thread) waits.
  void holdReadWhen(std::function<bool()> condition) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdWhen_ = std::move(condition);
  }
  bool holding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }

private:
  std::unique_ptr<PortIO> port_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<bool()> holdWhen_;
  bool held_ = false;
};

// However many ticks pass while the guard does not run, its pending
// transfer is not taken for a dead box; once it runs again the job ends well.
TEST_F(GuardSessionTest, WatchdogLeavesAGuardThatDoesNotRunAlone) {
  HoldingPort holding(openPortByName("sim", ""));
  session = std::make_unique<GuardSession>(holding, clock, "/tmp/quorix-session-test.LRF", view);
  TQuorixThread& guard = session->guard();
  holding.holdReadWhen([&guard] { return guard.linkDepth() > 0; });
  ASSERT_TRUE(session->post(command("SIGNATURE")));
  while (!holding.holding()) session->pumpFor(1);
  for (int tick = 0; tick < 3 * GuardSession::kWatchdogTicks; ++tick) {
    session->pumpFor(1);
    session->timerTick();
  }
  EXPECT_GT(session->guard().linkDepth(), 0);
  EXPECT_FALSE(session->guard().breakPending());
  holding.release();
  waitForEnd();
  EXPECT_EQ(session->lastOutcome(), JobOutcome::Succeeded);
  session.reset();
}

// An EEPROM read sends no progress events and keeps a transfer under way
// nearly all the time; as long as transfers end, however many ticks pass,
// the link is not stalled.
TEST_F(GuardSessionTest, WatchdogLeavesALongRunOfQuickTransfersAlone) {
  start("sim:late-acks=50");
  ASSERT_TRUE(session->post(command("EEREAD")));
  int ticks = 0;
  while (session->commandRunning() && ticks < 2 * GuardSession::kWatchdogTicks) {
    // A tick comes only after some transfer ended, however slowly a loaded
    // machine lets the guard run: what is tested is the transfers, not time.
    const uint64_t before = session->guard().linkTransfersDone();
    while (session->guard().linkTransfersDone() == before && session->commandRunning())
      session->pumpFor(1);
    session->timerTick();
    ++ticks;
  }
  waitForEnd();
  EXPECT_GT(ticks, GuardSession::kWatchdogTicks);         // enough to have tripped it
  EXPECT_EQ(session->lastOutcome(), JobOutcome::Failed);  // no save file, but no broken link
  std::lock_guard<std::mutex> lock(view.mutex);
  EXPECT_THAT(view.replies, Contains("EEPROM READ - OK"));
}

// A window that closes while the guard waits in one of its calls: the call
// fails in the guard thread and the guard ends, nothing hangs and no handler
// runs after the close. A plain thread plays the window.
TEST_F(GuardSessionTest, ClosingWhileTheGuardWaitsInAWindowCallEndsCleanly) {
  auto port = openPortByName("sim", "");
  std::atomic<bool> callWaiting{false};
  auto window = std::async(std::launch::async, [&] {
    CountingView windowView;
    {
      GuardSession closing(*port, clock, "/tmp/quorix-session-test.LRF", windowView);
      closing.setWakeUp([&] { callWaiting = true; });
      closing.pumpFor(50);                              // start-up lines
      EXPECT_TRUE(closing.post(command("ENABLEPGM")));  // notifies the window
      while (!callWaiting) std::this_thread::sleep_for(1ms);
    }  // closed without running the call
    std::lock_guard<std::mutex> lock(windowView.mutex);
    return windowView.notifications.size();
  });
  ASSERT_EQ(window.wait_for(10s), std::future_status::ready) << "closing hung";
  EXPECT_EQ(window.get(), 0u);
}

TEST_F(GuardSessionTest, RestartKeepsWorkingAfterExit) {
  start("sim");
  FlashAreaTable table;
  session->useAreaTable(table);
  EXPECT_EQ(runAll({command("EXIT")}), JobOutcome::Succeeded);
  EXPECT_TRUE(session->guardHasEnded());
  session->restart();
  EXPECT_EQ(runAll({command("VERSION")}), JobOutcome::Succeeded);
  std::lock_guard<std::mutex> lock(view.mutex);
  EXPECT_THAT(view.replies, Contains("3.00 BUILD 020411 / DEBUG EXTENSION 020416"));
}

// The front ends act on a command's end (the window shows the new receiver
// after SETHARDWARE) instead of polling for it: the report comes once, after
// the command's last reply, and a refused post is reported at once.
TEST_F(GuardSessionTest, CommandEndedComesOnceAfterTheLastReply) {
  start("sim");
  ASSERT_TRUE(session->post(command("VERSION")));
  waitForEnd();
  session->pumpFor(50);
  ASSERT_TRUE(session->post(command("DEADLOCK")));
  while (session->guard().state() != GuardState::Busy) session->pumpFor(5);
  EXPECT_FALSE(session->post(command("SIGNATURE")));  // busy: refused
  session->requestBreak();
  while (session->guard().state() == GuardState::Busy) session->pumpFor(5);

  std::lock_guard<std::mutex> lock(view.mutex);
  ASSERT_EQ(view.ended.size(), 2u);
  EXPECT_EQ(view.ended[0].command, "VERSION");
  EXPECT_EQ(view.ended[0].outcome, JobOutcome::Succeeded);
  EXPECT_GE(view.ended[0].repliesBefore, 1u);
  EXPECT_EQ(view.ended[1].command, "SIGNATURE");
  EXPECT_EQ(view.ended[1].outcome, JobOutcome::Rejected);
}

// Write-protected marks describe the sectors of one receiver: another
// receiver selection drops them (and nothing else), any other command
// keeps them.
TEST_F(GuardSessionTest, ReceiverSelectionDropsTheWriteProtectedMarks) {
  start("sim");
  FlashAreaTable table;
  table.modes[3] = AreaBits::Skip | AreaBits::WriteProtected;
  table.modes[5] = AreaBits::Clr | AreaBits::WriteProtected;
  session->useAreaTable(table);
  EXPECT_EQ(runAll({command("VERSION")}), JobOutcome::Succeeded);
  EXPECT_EQ(table.modes[3], AreaBits::Skip | AreaBits::WriteProtected);
  EXPECT_EQ(runAll({command("SETHARDWARE", 1)}), JobOutcome::Succeeded);
  EXPECT_EQ(table.modes[3], AreaBits::Skip);
  EXPECT_EQ(table.modes[5], AreaBits::Clr);
}

}  // namespace

}  // namespace quorix
