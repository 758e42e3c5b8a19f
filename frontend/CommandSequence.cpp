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

bool isFirmwareRead(const GuardMessage& command) {
  const std::string text = command.getText();
  return text == "RFW" || text == "READ FIRMWARE";
}

bool isProgramming(const GuardMessage& command) {
  const std::string text = command.getText();
  for (const char* word :
       {"PREVIEW FIRMWARE", "PFW", "WRITE FIRMWARE", "WFW", "EEWRITE", "EEERASE", "BOOTCODE"})
    if (text == word) return true;
  return false;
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
  TQuorixThread& guard = session_.guard();
  waitWhile([&] { return !guard.started() && !guard.threadEnded(); });
  session_.pump();  // the start-up lines come before anything the sequence says
  bool allSucceeded = true;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (isInterrupted()) return false;
    if (session_.guardHasEnded()) {
      listNotRun(commands, i);
      return false;
    }
    const GuardMessage& command = commands[i];
    if (isStop(command)) {
      session_.requestBreak();
      continue;
    }
    if (needsInternalLoopback(command)) {
      if (note) note("Internal loopback ticked for this test: enabling it first (DIAG 19)");
      if (postAndWait(diagCommand(19, 1), false) != JobOutcome::Succeeded) allSucceeded = false;
    }
    if (command.getText() == "SETHARDWARE") session_.forgetProgrammingState();
    if (signatureNeededBefore(commands, i)) readSignature(command);
    const bool stopFollows = i + 1 < commands.size() && isStop(commands[i + 1]);
    if (stopFollows) ++i;
    if (!programmingAllowed(command)) {
      allSucceeded = false;
      continue;
    }
    if (postAndWait(command, stopFollows) != JobOutcome::Succeeded) allSucceeded = false;
    if (command.getText() == "DIAG" && !isDiag(command, 1, 24) && note)
      note("DIAG " + std::to_string(command.param) +
           " is no diagnostic function (they are 1 to 24): nothing was done");
  }
  return allSucceeded;
}

// The signature is read before the first firmware read or programming
// command that leads to programming, so that a read and the write after it
// share the cache as they do in the window (a signature read drops it).
bool CommandSequence::signatureNeededBefore(const std::vector<GuardMessage>& commands,
                                            std::size_t i) {
  if (!requireRecognisedChip || session_.programmingEnabled() || session_.guardHasEnded())
    return false;
  if (!isFirmwareRead(commands[i]) && !isProgramming(commands[i])) return false;
  for (std::size_t j = i; j < commands.size(); ++j) {
    if (commands[j].getText() == "SETHARDWARE") return false;  // it would have to be read again
    if (isProgramming(commands[j])) return true;
  }
  return false;
}

void CommandSequence::readSignature(const GuardMessage& reason) {
  if (note)
    note("Reading the flash signature first: programming needs a recognised chip (" +
         reason.getText() + ")");
  postAndWait(GuardMessage::withText("SIGNATURE"), false);
}

bool CommandSequence::programmingAllowed(const GuardMessage& command) {
  if (!requireRecognisedChip || !isProgramming(command)) return true;
  if (!session_.programmingEnabled() && !session_.guardHasEnded()) readSignature(command);
  if (session_.programmingEnabled().value_or(false)) return true;
  if (note)
    note(command.getText() +
         " refused: the flash chip was not recognised by its signature, so the link or the "
         "receiver cannot be trusted; nothing was written");
  return false;
}

// A guard that stopped (EXIT, or a failure it could not survive) runs
// nothing more; every command it did not get to is named.
void CommandSequence::listNotRun(const std::vector<GuardMessage>& commands, std::size_t first) {
  for (std::size_t i = first; i < commands.size(); ++i)
    if (note) note("Not run (the guard has stopped): " + commands[i].getText());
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
