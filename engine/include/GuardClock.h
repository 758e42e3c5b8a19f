// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace quorix {

// The guard's sense of time: millisecond sleeps (reset pulse, loopback
// pattern, bus-free retries) and the microsecond busy wait between flash
// status polls. Behind an interface so the simulator and tests need not spin.
class GuardClock {
public:
  virtual ~GuardClock() = default;
  virtual void sleepMilliseconds(unsigned ms) = 0;
  virtual void waitMicroseconds(uint64_t us) = 0;
};

// The real clock: sleeps, and spins on the monotonic high-resolution counter
// for microsecond waits (sleeping would be far too coarse there).
class SystemClock : public GuardClock {
public:
  void sleepMilliseconds(unsigned ms) override;
  void waitMicroseconds(uint64_t us) override;
};

// For the simulator and tests: time passes without waiting.
class InstantClock : public GuardClock {
public:
  void sleepMilliseconds(unsigned) override {}
  void waitMicroseconds(uint64_t) override {}
};

}  // namespace quorix
