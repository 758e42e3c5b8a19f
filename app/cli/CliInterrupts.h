#pragma once
#include <atomic>

namespace quorix {

// Ctrl-C in quorix-cli: the first requests a break, the second quits at once
// (exit status 130).
class CliInterrupts {
public:
  static void install();
  static int count() { return interrupts.load(); }
  // True once for every Ctrl-C not yet seen by the caller.
  bool newInterrupt();

private:
  static std::atomic<int> interrupts;
  int seen_ = 0;
};

}  // namespace quorix
