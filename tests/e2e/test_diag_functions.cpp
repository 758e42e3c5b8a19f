// SPDX-License-Identifier: GPL-2.0-or-later
// DIAG functions and the loopback tests against the simulated box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

constexpr uint32_t kControl = 0xC0FFEE;  // the page's field; must come back untouched
constexpr uint32_t kRam = 0x80000000;

// Builds a DIAG command that carries the function as its PID, plus the address, the value and
// kControl as the page's field.
GuardMessage diag(int32_t function, uint32_t address = 0, uint32_t value = 0) {
  return makeCommand("DIAG", function, address, value, kControl);
}

class DiagE2E : public SimGuardFixture {
protected:
  // Collects the code of every notification, in the order they arrived.
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const GuardMessage& m : host.notifications()) out.push_back(m.code);
    return out;
  }
};

TEST_F(DiagE2E, UnknownFunctionRepliesAndStillCompletes) {
  start("");
  for (int32_t function : {0, 25}) {
    SCOPED_TRACE(function);
    const auto lines = run(diag(function, 0x1234, 0xABCD));
    // The PID is printed two characters wide, so 0 appears as " 0".
    const std::string pid = function == 0 ? " 0" : "25";
    // The command echo, the IN line, the refusal and an OUT line with callback 0. An unknown
    // function still produces the full exchange.
    EXPECT_THAT(
        lines, ElementsAre("DIAG", "IN:    PID: " + pid + "   Adr=00001234   Dat=0000ABCD",
                           "UNKNOWN DIAGNOSTIC COMMAND",
                           "OUT:   PID: " + pid + "   Adr=00001234   Dat=0000ABCD   CALLBACK:  0"));
    const auto notes = host.notifications();
    // Even a refused function completes with exactly one DiagDone that carries the control field
    // back.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, static_cast<int32_t>(Notification::DiagDone));
    EXPECT_EQ(notes[0].getText(), "Operation completed");
    EXPECT_EQ(notes[0].control, kControl);
  }
}

TEST_F(DiagE2E, WordWrittenThenReadBackShowsInEightDigits) {
  start("");
  // EMI_INIT runs first so that DIAG 1 and 2 reach the receiver's RAM.
  run("EMI_INIT");
  run(diag(2, kRam + 0x10, 0x12345678));
  uint32_t stored = 0;
  ASSERT_TRUE(sim->ram().read(kRam + 0x10, stored));
  EXPECT_EQ(stored, 0x12345678u);

  const auto lines = run(diag(1, kRam + 0x10));
  EXPECT_EQ(lines.back(), "OUT:   PID:  1   Adr=80000010   Dat=12345678   CALLBACK:  6");
  const auto shown = notificationsWithCode(Notification::DiagValue);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].value, 0x12345678u);
  // Flag 8 matches the eight digits the test name asks for; the byte receive below expects 2.
  EXPECT_EQ(shown[0].flag, 8);
  EXPECT_EQ(shown[0].control, kControl);
  EXPECT_EQ(shown[0].getText(), lines.back());
  // Exactly two notifications arrive, 6 then 8. The first is the single DiagValue, whose number
  // also shows in the OUT line as CALLBACK 6.
  EXPECT_THAT(codes(), ElementsAre(6, 8));
}

// Nothing waits on the lines: the value stays as sent, the acknowledge goes anyway.
TEST_F(DiagE2E, ReceiveByteWithDataValidLowKeepsTheValueAndStillAcknowledges) {
  start("");
  run("EMI_INIT");
  // DIAG 3 has to latch exactly one byte more than this snapshot.
  const uint64_t latched = sim->box()->bytesLatched();
  run(diag(3, 0, 0xAB));
  const auto shown = notificationsWithCode(Notification::DiagValue);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].value, 0xABu);
  EXPECT_EQ(shown[0].flag, 2);
  EXPECT_EQ(sim->box()->bytesLatched(), latched + 1);
}

// The box answers at 0x278 only: words get through once DIAG 6 moved the port.
TEST_F(DiagE2E, PortBaseFunctionMovesEveryLaterAccess) {
  start("base=278");
  // The low 16 bits of the address, 0x278, become the port base; the later RAM round trip only
  // works if every access uses it.
  run(diag(6, 0xFFFF0278));
  EXPECT_EQ(coreOf(*guard).link.portBase.load(), 0x278);
  run("EMI_INIT");
  run(diag(2, kRam + 8, 0xCAFEF00D));
  run(diag(1, kRam + 8));
  const auto shown = notificationsWithCode(Notification::DiagValue);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].value, 0xCAFEF00Du);
}

// The Diagnostics page's live pins read the status lines from the window's
// thread, also while a DIAG 6 moves the port under them: once the move has
// run, they read at the new base. (The ThreadSanitizer build sees the two
// threads share the base.)
TEST_F(DiagE2E, LiveStatusReadsFollowThePortMove) {
  start("base=278");
  // The status lines sit one above the base. Before the move they read like port 0x379, and
  // afterwards like 0x279.
  const uint8_t noBox = guard->readStatusLines();
  ASSERT_EQ(noBox, guard->readPortDirect(0x379));
  // If both ports read the same, the final check could not tell whether the move took effect.
  ASSERT_NE(noBox, guard->readPortDirect(0x279)) << "the box's status must differ from none";
  // This atomic flag stops the polling thread once DIAG 6 has returned, so the polls overlap the
  // port move.
  std::atomic<bool> moved{false};
  std::thread livePins([&] {
    while (!moved.load()) guard->readStatusLines();
  });
  run(diag(6, 0xFFFF0278));
  moved.store(true);
  // The join makes sure no poll is still running when the final read checks the new base.
  livePins.join();
  EXPECT_EQ(guard->readStatusLines(), guard->readPortDirect(0x279));
}

TEST_F(DiagE2E, LoopbackSwitchesAreConfirmedOnTheConsole) {
  start("");
  run("EMI_INIT");
  // DIAG 19 switches the box into loopback and DIAG 20 switches it back, and the console confirms
  // each switch.
  EXPECT_THAT(run(diag(19)), Contains("LOOPBACK ENABLED"));
  EXPECT_TRUE(sim->box()->loopback());
  EXPECT_THAT(run(diag(20)), Contains("LOOPBACK DISABLED"));
  EXPECT_FALSE(sim->box()->loopback());
}

class LoopbackE2E : public DiagE2E {
protected:
  // Every loopback test needs EMI_INIT and DIAG 19 first.
  void startInLoopback(const std::string& options) {
    start(options);
    run("EMI_INIT");
    run(diag(19));
  }
  std::vector<uint32_t> progress() const {
    std::vector<uint32_t> out;
    for (const GuardMessage& m : notificationsWithCode(Notification::LoopbackProgress))
      out.push_back(m.value);
    return out;
  }
};

TEST_F(LoopbackE2E, EveryTestPassesAHealthyBoxInAHundredRounds) {
  struct Case {
    int32_t function;
    const char* result;
  };
  startInLoopback("");
  // The expected progress is 0, then rounds 1 to 100, then 0 again: 102 values.
  std::vector<uint32_t> rounds{0};
  for (uint32_t r = 1; r <= 100; ++r) rounds.push_back(r);
  rounds.push_back(0);
  for (const Case& c :
       {Case{21, "Loopback ACK-test succeeded."}, Case{22, "Loopback DATA-test succeeded."},
        Case{23, "Loopback FLOW-test succeeded."}}) {
    SCOPED_TRACE(c.function);
    // The elapsed time is only printed and never asserted.
    const auto started = std::chrono::steady_clock::now();
    const auto lines = run(diag(c.function, 1, 0));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    std::cout << "[ timing ] " << c.result << " 100 x 1000 transfers: " << ms << " ms\n";

    EXPECT_THAT(lines, Contains(c.result));
    EXPECT_EQ(lines.back(), "OUT:   PID: " + std::to_string(c.function) +
                                "   Adr=00000001   Dat=00000000   CALLBACK:  0");
    EXPECT_EQ(progress(), rounds);
    const auto finished = notificationsWithCode(Notification::JobFinished);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].getText(), c.result);
    EXPECT_EQ(finished[0].value, StatusStyle::Success);
    // The job asks for confirmation first and ends with DiagDone.
    EXPECT_EQ(codes().front(), static_cast<int32_t>(Notification::LoopbackConfirm));
    EXPECT_EQ(codes().back(), static_cast<int32_t>(Notification::DiagDone));
  }
}

TEST_F(LoopbackE2E, WrongEchoInRoundFiveFailsTheDataTestAtOnce) {
  startInLoopback("loopback-wrong=5");
  const auto lines = run(diag(22, 1, 0));
  // The fault in round 5 stops the test there: progress goes back to 0 without reaching round 6.
  EXPECT_THAT(progress(), ElementsAre(0, 1, 2, 3, 4, 5, 0));
  EXPECT_THAT(lines, Contains("Loopback DATA-test failed."));
  const auto finished = notificationsWithCode(Notification::JobFinished);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].value, StatusStyle::Failure);
  EXPECT_EQ(finished[0].flag, 0);
}

TEST_F(LoopbackE2E, RefusedConfirmationRunsNoTest) {
  startInLoopback("");
  // Answering the confirmation with a break means the test never starts. Progress stays empty, but
  // the OUT line is still printed.
  host.onNotify = [this](GuardMessage& m) {
    if (m.code == static_cast<int32_t>(Notification::LoopbackConfirm)) guard->requestBreak();
  };
  const auto lines = run(diag(22, 1, 0));
  EXPECT_EQ(abortReport(lines), "Operation aborted.");
  EXPECT_TRUE(progress().empty());
  EXPECT_THAT(lines, Contains("OUT:   PID: 22   Adr=00000001   Dat=00000000   CALLBACK:  0"));
}

TEST_F(LoopbackE2E, BreakDuringATestReportsItFailed) {
  startInLoopback("");
  // The break comes after 200000 port accesses, inside the flow test. The test must then report
  // its own failure as well as the abort.
  breakAfterAccesses(200000);
  const auto lines = run(diag(23, 1, 0));
  EXPECT_THAT(lines, Contains("Loopback FLOW-test failed."));
  EXPECT_NE(abortReport(lines), "");
}

TEST_F(LoopbackE2E, EchoLoopRunsUntilBreak) {
  startInLoopback("");
  const uint64_t latched = sim->box()->bytesLatched();
  breakAfterAccesses(10000);
  // DIAG 24 echoes bytes until the break; more than 100 of them have to be latched.
  const auto lines = run(diag(24, 0, 0x1A5));
  EXPECT_GT(sim->box()->bytesLatched(), latched + 100);
  // The job's last line, then the abort report.
  EXPECT_NE(abortReport(lines), "");
  ASSERT_GE(lines.size(), 2u);
  // Once the abort report is the last line, the OUT line comes just before it.
  EXPECT_EQ(lines[lines.size() - 2], "OUT:   PID: 24   Adr=00000000   Dat=000001A5   CALLBACK:  0");
}

}  // namespace

}  // namespace quorix
