// SPDX-License-Identifier: GPL-2.0-or-later
#include "GuardClock.h"

#include <chrono>
#include <thread>

namespace quorix {

void SystemClock::sleepMilliseconds(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Spins on the monotonic steady clock instead of sleeping and returns at once for zero. It
// occupies the calling thread for the whole wait.
void SystemClock::waitMicroseconds(uint64_t us) {
  if (us == 0) return;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() <
         static_cast<int64_t>(us)) {
  }
}

}  // namespace quorix
