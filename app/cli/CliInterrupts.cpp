#include "CliInterrupts.h"

#include <csignal>
#include <cstdlib>

namespace quorix {

std::atomic<int> CliInterrupts::interrupts{0};

void CliInterrupts::install() {
  struct sigaction action {};
  // Only async-signal-safe work in the handler: count, or leave at once.
  action.sa_handler = [](int) {
    if (interrupts.fetch_add(1) >= 1) std::_Exit(130);
  };
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool CliInterrupts::newInterrupt() {
  const int now = interrupts.load();
  if (now <= seen_) return false;
  seen_ = now;
  return true;
}

}  // namespace quorix
