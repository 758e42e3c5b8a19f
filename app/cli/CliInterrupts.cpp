// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliInterrupts.h"

#include <csignal>
#include <cstdlib>

namespace quorix {

// Counts every handled signal; first holds the number of the first one.
std::atomic<int> CliInterrupts::interrupts{0};
std::atomic<int> CliInterrupts::first{0};

void CliInterrupts::install() {
  struct sigaction action {};
  // Only async-signal-safe work in the handler: count, or leave at once.
  action.sa_handler = [](int signal) {
    int none = 0;
    // Only the first signal's number is stored; any later signal exits at once with 128 plus it,
    // e.g. 130 after SIGINT (2).
    first.compare_exchange_strong(none, signal);
    if (interrupts.fetch_add(1) >= 1) std::_Exit(128 + first.load());
  };
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Several signals arriving between two calls still give a single true.
bool CliInterrupts::newInterrupt() {
  const int now = interrupts.load();
  if (now <= seen_) return false;
  seen_ = now;
  return true;
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT: return "Ctrl-C (SIGINT)";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace quorix
