// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <atomic>
#include <cstdint>

#include "GuardClock.h"

namespace quorix {

class PortIO;

inline constexpr uint16_t kDefaultPortBase = 0x378;

// What the port lines, the byte handshake and the receiver's buses need of
// the guard, and nothing more: the port and its base, the control shadow,
// the send variant, the clock, and the words the window shares with the
// link. The guard owns one; the simulator's tests and the benchmarks build
// their own without a guard thread.
struct LinkContext {
  LinkContext(PortIO& port, GuardClock& clock) : port(port), clock(clock) {}
  LinkContext(const LinkContext&) = delete;
  LinkContext& operator=(const LinkContext&) = delete;

  PortIO& port;
  GuardClock& clock;
  // Atomic because the window's live pins read the status port at this base
  // while the guard may be running the command that moves it.
  std::atomic<uint16_t> portBase{kDefaultPortBase};
  uint8_t controlShadow = 0;  // pin levels of the control lines as last written
  bool laptopDriver = false;  // the slower send variant

  // Shared with the window: BREAK and the watchdog raise the flag; the depth
  // counts transfers under way, so that a raised flag with a raised depth
  // reads as a broken link rather than an aborted job.
  std::atomic<int32_t> breakFlag{0};
  std::atomic<int32_t> linkDepth{0};
  // Transfers that ran to their end: the watchdog tells a stalled transfer
  // from a long run of quick ones by it.
  std::atomic<uint64_t> transfersDone{0};
  // How far a job that counts its own steps is (EEPROM bytes, bootcode
  // bytes); total 0 for the jobs that do not. The window polls both.
  std::atomic<uint32_t> stepsDone{0};
  std::atomic<uint32_t> stepsTotal{0};
  void beginSteps(uint32_t total) {
    stepsDone.store(0);
    stepsTotal.store(total);
  }
  void step(uint32_t count = 1) { stepsDone.fetch_add(count); }

  bool breakRaised() const { return breakFlag.load() != 0; }
  void raiseBreak() { breakFlag.store(1); }
};

// Holds the link depth raised for one transfer. A transfer that a raised
// break flag cut short calls leaveRaised(): the depth then stays up on
// purpose, so that the guard reports the link as broken.
class LinkDepthScope {
public:
  explicit LinkDepthScope(LinkContext& link) : depth_(&link.linkDepth), done_(&link.transfersDone) {
    depth_->fetch_add(1);
  }
  ~LinkDepthScope() {
    if (!depth_) return;
    depth_->fetch_sub(1);
    done_->fetch_add(1);
  }
  LinkDepthScope(const LinkDepthScope&) = delete;
  LinkDepthScope& operator=(const LinkDepthScope&) = delete;

  void leaveRaised() { depth_ = nullptr; }

private:
  std::atomic<int32_t>* depth_;
  std::atomic<uint64_t>* done_;
};

}  // namespace quorix
