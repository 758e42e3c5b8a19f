#include "CommandSequence.h"

#include <chrono>

namespace quorix {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimerTick = std::chrono::milliseconds(100);

bool isStop(const GuardMessage& command) { return command.getText() == "STOP"; }

bool isDiag(const GuardMessage& command, int first, int last) {
  return command.getText() == "DIAG" && command.param >= first && command.param <= last;
}

GuardMessage diagCommand(int32_t function, uint32_t address) {
  GuardMessage command = GuardMessage::withText("DIAG");
  command.param = function;
  command.address = address;
  command.value = address;
  return command;
}

}  // namespace

bool CommandSequence::run(const std::vector<GuardMessage>& commands) {
  bool allSucceeded = true;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (isInterrupted() || session_.guardHasEnded()) break;
    const GuardMessage& command = commands[i];
    if (isStop(command)) {
      session_.requestBreak();
      continue;
    }
    if (needsInternalLoopback(command)) {
      if (note) note("Internal loopback ticked for this test: enabling it first (DIAG 19)");
      if (postAndWait(diagCommand(19, 1), false) != JobOutcome::Succeeded) allSucceeded = false;
    }
    const bool stopFollows = i + 1 < commands.size() && isStop(commands[i + 1]);
    if (postAndWait(command, stopFollows) != JobOutcome::Succeeded) allSucceeded = false;
    if (stopFollows) ++i;
  }
  return allSucceeded;
}

// In the window, a loopback test carries address 1 only while the check box
// "Enable internal loopback" is ticked, and ticking it has already sent DIAG
// 19. A sequence has no check box, so it re-creates that state: a test that
// says the internal loopback is on gets it switched on first, unless this
// sequence already did so.
bool CommandSequence::needsInternalLoopback(const GuardMessage& command) {
  if (isDiag(command, 19, 19)) internalLoopback_ = true;
  if (isDiag(command, 20, 20)) internalLoopback_ = false;
  if (!isDiag(command, 21, 23) || command.address != 1 || internalLoopback_) return false;
  internalLoopback_ = true;
  return true;
}

JobOutcome CommandSequence::postAndWait(const GuardMessage& command, bool breakOnceRunning) {
  TQuorixThread& guard = session_.guard();
  waitWhile([&] { return guard.state() == GuardState::Busy; });
  const uint64_t before = guard.commandsDone();
  if (beforePost) beforePost(command);
  if (!session_.post(command)) {
    if (note) note("Quorix Interface Guard not responding !");
    return session_.lastOutcome();
  }
  if (breakOnceRunning) {
    waitWhile([&] {
      return guard.state() != GuardState::Busy && guard.commandsDone() == before &&
             !guard.threadEnded();
    });
    session_.requestBreak();
  }
  waitWhile([&] { return session_.commandRunning(); });
  return session_.lastOutcome();
}

void CommandSequence::waitWhile(const std::function<bool()>& condition) {
  auto nextTick = Clock::now() + kTimerTick;
  while (condition()) {
    session_.pumpFor(5);
    if (interrupted) interrupted();  // lets the caller react, e.g. raise a break
    if (Clock::now() >= nextTick) {
      nextTick = Clock::now() + kTimerTick;
      session_.timerTick();
    }
  }
}

}  // namespace quorix
