// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <atomic>

namespace quorix {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP in quorix-cli: the first requests a
// break, so the job ends the way it reports and the simulator's images are
// saved; a second one quits at once. Either way the exit status is 128 plus
// the number of the first signal.
class CliInterrupts {
public:
  static void install();
  static int count() { return interrupts.load(); }
  // The first signal's number, 0 before any came.
  static int firstSignal() { return first.load(); }
  static int exitStatus() { return 128 + firstSignal(); }
  // True once for every signal not yet seen by the caller.
  bool newInterrupt();

private:
  static std::atomic<int> interrupts;
  static std::atomic<int> first;
  int seen_ = 0;
};

// "SIGTERM" for 15 and so on, for the line that says what ended the run.
const char* signalName(int signal);

}  // namespace quorix
