// SPDX-License-Identifier: GPL-2.0-or-later
#include "LoopbackTests.h"

#include <random>
#include <string>

#include "JobEnding.h"
#include "Link.h"

namespace quorix {

namespace {

// 100 rounds of 1000 or 15000 transfers: a short test makes 100000 transfers, a long one 1500000.
constexpr int kRounds = 100;
constexpr int kTransfersShort = 1000;
constexpr int kTransfersLong = 15000;

const char* testName(LoopbackTest test) {
  switch (test) {
    case LoopbackTest::Ack: return "Loopback ACK-test";
    case LoopbackTest::Data: return "Loopback DATA-test";
    case LoopbackTest::Flow: return "Loopback FLOW-test";
  }
  // Reached only for a value outside the three enumerators.
  return "Loopback test";
}

// The round number travels in the record's value; round 0 is sent before the first round and again
// after the result.
void progress(GuardCore& core, uint32_t round) {
  core.notification.value = round;
  core.notify(Notification::LoopbackProgress);
}

class LoopbackRunner {
public:
  LoopbackRunner(GuardCore& core, LoopbackTest test)
      : core_(core), link_(core.link), test_(test), random_(std::random_device{}()) {}

  // One transfer; false when it failed.
  bool transfer() {
    bool echoed = true;
    {
      // The depth is raised for this transfer alone and always lowered again, while transfersDone
      // grows for the watchdog.
      LinkDepthScope depth(core_.link);
      if (test_ == LoopbackTest::Ack) {
        // ACK test: the PC acknowledges, then waits for the box's acknowledge; only a break makes
        // it fail.
        link_.ackReceivedByte();
        link_.waitAck();
      } else {
        // A fresh random byte each time, from the generator seeded once per test.
        const auto sent = static_cast<uint8_t>(byteDistribution_(random_));
        link_.sendByte(sent);
        echoed = link_.receiveByte() == sent;
      }
    }
    // A break fails the transfer whatever arrived, including the 0xFF receiveByte gives when the
    // wait was cut off.
    if (core_.breakRaised()) return false;
    // Only DATA compares the echo; FLOW passes any byte that arrives.
    return test_ != LoopbackTest::Data || echoed;
  }

private:
  GuardCore& core_;
  Link link_;
  LoopbackTest test_;
  std::mt19937 random_;
  std::uniform_int_distribution<int> byteDistribution_{0, 255};
};

// True when all rounds passed.
bool runRounds(GuardCore& core, LoopbackTest test, int transfersPerRound) {
  LoopbackRunner runner(core, test);
  for (int round = 1; round <= kRounds; ++round) {
    progress(core, static_cast<uint32_t>(round));
    // The first failed transfer ends every remaining round at once.
    for (int i = 0; i < transfersPerRound; ++i)
      if (!runner.transfer()) return false;
  }
  return true;
}

}  // namespace

void runLoopbackTest(GuardCore& core, LoopbackTest test, bool longTest) {
  GuardMessage& record = core.notification;
  core.notify(Notification::LoopbackConfirm);  // "No" raises the break flag
  record.code = 0;
  // A refused confirmation ends here with no result; the raised flag is left for the guard loop.
  if (core.breakRaised()) return;

  progress(core, 0);
  // A break during the rounds makes this false, so it is reported as "failed." below.
  const bool passed = runRounds(core, test, longTest ? kTransfersLong : kTransfersShort);

  const std::string result = std::string(testName(test)) + (passed ? " succeeded." : " failed.");
  endJob(core, {result, passed ? StatusStyle::Success : StatusStyle::Failure,
                JobEnding::Flag::Clear, JobEnding::Console::Echo});
  progress(core, 0);
  record.code = 0;
}

}  // namespace quorix
