#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "CliHost.h"
#include "GuardHost.h"
#include "QuorixThread.h"

namespace quorix {

// Plays the window's part for quorix-cli: posts the commands one after the
// other, each when the guard is idle again, drains the reply queue, runs the
// guard's calls on this (the main) thread, keeps the link watchdog, and turns
// Ctrl-C into a break (the second one quits).
class CliSession {
public:
  CliSession(TQuorixThread& guard, QueuedWindowCaller& caller, CliHost& host,
             ConsoleOutput& output, bool timeoutControl);

  // Runs every command; returns the program's exit code (0 all went well).
  int run(const std::vector<GuardMessage>& commands);
  // Runs on this thread right before a command is posted (the guard is idle).
  std::function<void(const GuardMessage&)> beforePost;
  // Lets the guard finish its last report, then stops it.
  void finish();

  static void installInterruptHandler();
  static std::atomic<int> interrupts;

private:
  void postAndWait(const GuardMessage& command, bool breakOnceRunning);
  bool needsInternalLoopback(const GuardMessage& command);
  static GuardMessage diagCommand(int32_t function, uint32_t address);
  void pumpOnce();
  void drainReplies();
  void watchdogTick();
  void checkInterrupts();

  TQuorixThread& guard_;
  QueuedWindowCaller& caller_;
  CliHost& host_;
  ConsoleOutput& output_;
  bool timeoutControl_;
  int watchdogCountdown_ = 30;
  std::chrono::steady_clock::time_point nextTimerTick_ = std::chrono::steady_clock::now();
  int interruptsSeen_ = 0;
  std::string postedText_;
  bool failed_ = false;
  bool internalLoopback_ = false;
};

// Whether a console line of the guard reports a failure.
bool isFailureLine(const std::string& line);

}  // namespace quorix
