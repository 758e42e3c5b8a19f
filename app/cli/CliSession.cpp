#include "CliSession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace quorix {

std::atomic<int> CliSession::interrupts{0};

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimerTick = std::chrono::milliseconds(100);

extern "C" void onInterrupt(int) {
  if (CliSession::interrupts.fetch_add(1) >= 1) std::_Exit(130);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// The guard words its failures on the console in a few fixed ways.
bool isFailureLine(const std::string& line) {
  if (line == "ENABLE STOP ON ERROR" || line == "DISABLE STOP ON ERROR") return false;
  return startsWith(line, "***") || startsWith(line, "Write Error: ") ||
         line.find("ERROR") != std::string::npos || line == "Operation aborted." ||
         line == "Communication with Quorix broken." || line == "UNKNOWN DIAGNOSTIC COMMAND";
}

CliSession::CliSession(TQuorixThread& guard, QueuedWindowCaller& caller, CliHost& host,
                       ConsoleOutput& output, bool timeoutControl)
    : guard_(guard), caller_(caller), host_(host), output_(output), timeoutControl_(timeoutControl) {
  host_.onProgress = [this] { watchdogCountdown_ = 30; };
}

void CliSession::installInterruptHandler() {
  struct sigaction action{};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

namespace {
bool isStop(const GuardMessage& command) { return command.getText() == "STOP"; }

bool isDiag(const GuardMessage& command, int first, int last) {
  return command.getText() == "DIAG" && command.param >= first && command.param <= last;
}
}  // namespace

GuardMessage CliSession::diagCommand(int32_t function, uint32_t address) {
  GuardMessage command = GuardMessage::withText("DIAG");
  command.param = function;
  command.address = address;
  command.value = address;
  return command;
}

// In the window, a loopback test carries address 1 only while the check box
// "Enable internal loopback" is ticked, and ticking it has already sent DIAG
// 19. quorix-cli has no check box, so it re-creates that state: a test that
// says the internal loopback is on gets it switched on first, unless this run
// already did so.
bool CliSession::needsInternalLoopback(const GuardMessage& command) {
  if (isDiag(command, 19, 19)) internalLoopback_ = true;
  if (isDiag(command, 20, 20)) internalLoopback_ = false;
  if (!isDiag(command, 21, 23) || command.address != 1 || internalLoopback_) return false;
  internalLoopback_ = true;
  return true;
}

// STOP is never posted: as on the console it raises the break flag, and it
// does so while the command before it runs ("DEADLOCK STOP").
int CliSession::run(const std::vector<GuardMessage>& commands) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (interrupts.load() > 0 || host_.guardHasEnded()) break;
    const GuardMessage& command = commands[i];
    if (isStop(command)) {
      guard_.requestBreak();
      continue;
    }
    if (needsInternalLoopback(command)) {
      output_.infoLine("Internal loopback ticked for this test: enabling it first (DIAG 19)");
      postAndWait(diagCommand(19, 1), false);
    }
    const bool stopFollows = i + 1 < commands.size() && isStop(commands[i + 1]);
    postAndWait(command, stopFollows);
    if (stopFollows) ++i;
  }
  finish();
  if (interrupts.load() > 0) return 130;
  return (failed_ || host_.failed()) ? 1 : 0;
}

void CliSession::postAndWait(const GuardMessage& command, bool breakOnceRunning) {
  while (guard_.state() == GuardState::Busy) pumpOnce();
  const uint64_t before = guard_.commandsDone();
  postedText_ = command.getText();
  if (beforePost) beforePost(command);
  if (guard_.postCommand(command) < 0) {
    drainReplies();
    output_.infoLine("Quorix Interface Guard not responding !");
    failed_ = true;
    return;
  }
  if (breakOnceRunning) {
    while (guard_.state() != GuardState::Busy && guard_.commandsDone() == before &&
           !guard_.threadEnded())
      pumpOnce();
    guard_.requestBreak();
  }
  while (guard_.commandsDone() == before && !guard_.threadEnded()) pumpOnce();
  // The guard reports a raised break flag on its next tick, after the job.
  const auto settle = Clock::now() + std::chrono::milliseconds(60);
  while ((Clock::now() < settle || guard_.core().breakRaised()) && !guard_.threadEnded())
    pumpOnce();
}

void CliSession::finish() {
  const auto settle = Clock::now() + std::chrono::milliseconds(60);
  while (Clock::now() < settle && !guard_.threadEnded()) pumpOnce();
  guard_.requestTermination();
  guard_.requestBreak();  // lets a job stuck in a wait go (does nothing when idle)
  while (!guard_.threadEnded()) pumpOnce();
  caller_.runPending();
  drainReplies();
}

void CliSession::pumpOnce() {
  caller_.waitForCall(5);
  drainReplies();  // lines the guard posted before its call come first
  caller_.runPending();
  drainReplies();
  checkInterrupts();
  if (Clock::now() >= nextTimerTick_) {
    nextTimerTick_ = Clock::now() + kTimerTick;
    watchdogTick();
  }
}

void CliSession::drainReplies() {
  GuardMessage reply;
  while (guard_.fetchReply(reply) >= 0) {
    const std::string text = reply.getText();
    output_.consoleLine(text);
    const bool echo = text == postedText_ && reply.code == 0;
    if (reply.code == static_cast<int32_t>(Notification::CommandRejected) ||
        (!echo && isFailureLine(text)))
      failed_ = true;
  }
}

// The window's watchdog: a transfer that makes no progress for 30 ticks of
// 100 ms is broken off with a nudge, once per stall.
void CliSession::watchdogTick() {
  if (!timeoutControl_) return;
  if (guard_.linkDepth() <= 0) {
    watchdogCountdown_ = 30;
  } else if (watchdogCountdown_ > 0 && --watchdogCountdown_ == 0) {
    guard_.watchdogNudge();
  }
}

void CliSession::checkInterrupts() {
  const int now = interrupts.load();
  if (now > interruptsSeen_) {
    interruptsSeen_ = now;
    output_.infoLine("Interrupted: break requested (press Ctrl-C again to quit at once)");
    guard_.requestBreak();
  }
}

}  // namespace quorix
