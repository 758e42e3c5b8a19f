// SPDX-License-Identifier: GPL-2.0-or-later
// DIAG line functions and the block jobs' nudge riding, on a recording port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "GuardTestSupport.h"
#include "Jobs.h"
#include "PortLines.h"

namespace quorix {

namespace {

class DiagUnitTest : public ::testing::Test {
protected:
  RecordingHost host;
  InlineWindowCaller caller;
  RecordingPort port;
  InstantClock clock;
  // The core is wired to recording fakes and a clock that does not wait, so each test can read
  // back every port access and notification.
  GuardCore core{host, caller, port, clock, "/tmp/unused.LRF"};

  // Returns the last notification with the given code, or a default message when there is none.
  GuardMessage lastOfCode(Notification code) const {
    GuardMessage found{};
    for (const GuardMessage& m : host.notifications())
      if (m.code == static_cast<int32_t>(code)) found = m;
    return found;
  }
};

TEST_F(DiagUnitTest, LineFunctionsSwitchOneLineAndShowTheLevelAsSent) {
  struct Case {
    int32_t function;
    uint8_t before, after;
  };
  const Case cases[] = {
      {9, 0x00, 0x21},  {10, 0x21, 0x20}, {11, 0x00, 0x02}, {12, 0x02, 0x00},
      {13, 0x00, 0x04}, {14, 0x04, 0x00}, {15, 0x08, 0x00}, {16, 0x00, 0x08},
  };
  // Each function switches one line in the control shadow. 9 sets 0x21 from 0, 10 clears 0x01 and
  // leaves 0x20, and the others set or clear 0x02, 0x04 or 0x08.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    host.clear();
    port.clear();
    core.link.controlShadow = c.before;
    runDiagnostic(core, makeCommand("DIAG", c.function, 0, 1, 77));
    EXPECT_EQ(core.link.controlShadow, c.after);
    EXPECT_EQ(port.accesses().back().address, 0x37A);
    // The port receives the shadow with its two low bits flipped, for example 0x21 ^ 0x03 = 0x22.
    EXPECT_EQ(port.accesses().back().value, c.after ^ 0x03);
    const GuardMessage shown = lastOfCode(Notification::DiagBit);
    // The shown message carries the command's 1 as its value and 77 as its control field.
    EXPECT_EQ(shown.value, 1u);
    EXPECT_EQ(shown.control, 77u);
  }
}

TEST_F(DiagUnitTest, StatusAndDataFunctionsShowWhatThePortReads) {
  struct Case {
    int32_t function;
    uint8_t status;
    Notification code;
    uint32_t shown;
  };
  const Case cases[] = {
      {17, 0x08, Notification::DiagBit, 1},     {17, 0x10, Notification::DiagBit, 0},
      {18, 0x10, Notification::DiagBit, 1},     {18, 0x08, Notification::DiagBit, 0},
      {3, 0x18, Notification::DiagValue, 0x5A},  // DataValid: the byte is taken
      {7, 0x00, Notification::DiagValue, 0x5A},
  };
  // Functions 17 and 18 show 1 when the status has 0x08 or 0x10 set, respectively; 3 and 7 show
  // the data byte read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    host.clear();
    port.status = c.status;
    runDiagnostic(core, makeCommand("DIAG", c.function, 0, 0x33));
    EXPECT_EQ(lastOfCode(c.code).value, c.shown);
  }
}

TEST_F(DiagUnitTest, WriteDataFunctionDrivesTheLowByte) {
  // Only the low byte of 0x1234A5, which is 0xA5, is driven, and the data-input bit ends cleared
  // in the shadow.
  runDiagnostic(core, makeCommand("DIAG", 8, 0, 0x1234A5));
  EXPECT_EQ(core.link.controlShadow & Line::DataInput, 0);
  bool wrote = false;
  // The write is searched for among all accesses, since others may follow it.
  for (const auto& a : port.accesses())
    if (a.isOut && a.address == 0x378 && a.value == 0xA5) wrote = true;
  EXPECT_TRUE(wrote);
}

// A port that, at one access, does what the window's watchdog or BREAK does.
class InterruptingPort : public RecordingPort {
public:
  // Each read counts towards at; writes pass through uncounted.
  uint8_t in(uint16_t address) override {
    tick();
    return RecordingPort::in(address);
  }
  GuardCore* core = nullptr;
  uint64_t at = 0;
  int32_t addToDepth = 0;

private:
  // Fires once, on exactly the at-th read: it adds addToDepth to the link depth and raises a
  // break.
  void tick() {
    if (++count_ != at || core == nullptr) return;
    core->link.linkDepth.fetch_add(addToDepth);
    core->raiseBreak();
  }
  uint64_t count_ = 0;
};

class BlockNudgeTest : public ::testing::Test {
protected:
  RecordingHost host;
  InlineWindowCaller caller;
  InterruptingPort port;
  InstantClock clock;
  GuardCore core{host, caller, port, clock, "/tmp/unused.LRF"};
  // One file per test and process: ctest runs tests of this suite side by side.
  std::string file = (std::filesystem::path(::testing::TempDir()) /
                      ("quorix_nudge_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin"))
                         .string();

  // Removes the block file even when the test fails or the block never wrote it.
  void TearDown() override { std::filesystem::remove(file); }
  // A block counts as done only when its success text reached the host.
  bool succeeded() const {
    for (const GuardMessage& m : host.notifications())
      if (m.getText() == "Reading binary block succeeded.") return true;
    return false;
  }
};

TEST_F(BlockNudgeTest, WatchdogNudgeIsRiddenOverAndTheBlockCompletes) {
  port.core = &core;
  port.at = 3000;
  // Raising the depth by 1000 along with the break makes it a watchdog nudge. The block must
  // finish, the depth must return to 0 and the break must be cleared.
  port.addToDepth = 1000;
  core.files.setFirst(file);
  runBlockRead(core, makeCommand("RBB", 0, 0x80000000, 1024));
  EXPECT_TRUE(succeeded());
  EXPECT_EQ(std::filesystem::file_size(file), 1024u);
  EXPECT_EQ(core.link.linkDepth.load(), 0);
  EXPECT_FALSE(core.breakRaised());
}

TEST_F(BlockNudgeTest, UserBreakStopsTheBlock) {
  port.core = &core;
  port.at = 3000;
  // With the depth unchanged, the break is the user's and the block must stop.
  port.addToDepth = 0;
  core.files.setFirst(file);
  runBlockRead(core, makeCommand("RBB", 0, 0x80000000, 1024));
  EXPECT_FALSE(succeeded());
  EXPECT_FALSE(std::filesystem::exists(file)) << "a stopped block saves nothing";
  EXPECT_TRUE(core.breakRaised());  // left for the guard loop's abort report
}

// The window's handler may throw anything; the job still ends as a reported
// failure with its row cleared, instead of taking the guard down.
TEST_F(BlockNudgeTest, ExceptionFromTheWindowFailsTheBlock) {
  core.files.setFirst(file);
  bool thrown = false;
  // Throws a plain int on the first area status line only, so the job's later reports still reach
  // the host.
  host.onNotify = [&](GuardMessage& m) {
    if (m.code == static_cast<int32_t>(Notification::AreaStatusLine) && !thrown) {
      thrown = true;
      throw 17;
    }
  };
  // runBlockRead must absorb the throw itself rather than pass it on.
  EXPECT_NO_THROW(runBlockRead(core, makeCommand("RBB", 0, 0x80000000, 64)));
  const auto notes = host.notifications();
  ASSERT_GE(notes.size(), 2u);
  EXPECT_EQ(notes[notes.size() - 2].getText(), "");  // the row cleared first
  EXPECT_EQ(notes.back().getText(), "Reading binary block failed.");
  EXPECT_EQ(notes.back().value, StatusStyle::Failure);
}

}  // namespace

}  // namespace quorix
