// SPDX-License-Identifier: GPL-2.0-or-later
#include "CommandSequence.h"

#include <chrono>
#include <initializer_list>

namespace quorix {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimerTick = std::chrono::milliseconds(100);

bool isStop(const GuardMessage& command) { return command.getText() == "STOP"; }

bool isDiag(const GuardMessage& command, int first, int last) {
  return command.getText() == "DIAG" && command.param >= first && command.param <= last;
}

bool isOneOf(const GuardMessage& command, std::initializer_list<const char*> words) {
  const std::string text = command.getText();
  for (const char* word : words)
    if (text == word) return true;
  return false;
}

// The commands that read or change the flash or the EEPROM: behind a chip the
// signature did not recognise they would read garbage (an empty port reads
// FF) or write through a link that cannot be trusted. The microcode upload is
// not among them: it goes to the box straight, without link set-up.
bool needsRecognisedChip(const GuardMessage& command) {
  return isOneOf(command, {"READ FIRMWARE", "RFW", "PREVIEW FIRMWARE", "PFW", "WRITE FIRMWARE",
                           "WFW", "EEREAD", "EEVIEW", "EEWRITE", "EEERASE"});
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
    const bool stopFollows = i + 1 < commands.size() && isStop(commands[i + 1]);
    if (stopFollows) ++i;
    if (!chipTrusted(command)) {
      allSucceeded = false;
      continue;
    }
    if (postAndWait(command, stopFollows) != JobOutcome::Succeeded) allSucceeded = false;
    if (session_.programmingEnabled()) linkBroken_ = false;  // a signature read anew
    // A signature that names no known chip is no success: there is nothing
    // behind the port that a later command could work with.
    if (command.getText() == "SIGNATURE" && !session_.programmingEnabled().value_or(false))
      allSucceeded = false;
    if (command.getText() == "DIAG" && !isDiag(command, 1, 24) && note)
      note("DIAG " + std::to_string(command.param) +
           " is no diagnostic function (they are 1 to 24): nothing was done");
  }
  return allSucceeded;
}

void CommandSequence::readSignature(const GuardMessage& reason) {
  if (note)
    note("Reading the flash signature first: " + reason.getText() + " needs a recognised chip");
  postAndWait(GuardMessage::withText("SIGNATURE"), false);
}

// The signature is read once, before the first command that needs it, so
// that a read and the write after it share the cache as they do in the
// window (a signature read drops it). After a broken link nothing that comes
// back can be taken on trust: the run reads no signature on its own any more,
// and only one the run asks for again (SIGNATURE, or ENABLEPGM) lets the
// commands after it run.
bool CommandSequence::chipTrusted(const GuardMessage& command) {
  if (!requireRecognisedChip || !needsRecognisedChip(command)) return true;
  if (linkBroken_ && !session_.programmingEnabled()) {
    if (note)
      note("Not run (the link broke earlier in this run; read the signature again first): " +
           command.getText());
    return false;
  }
  if (!session_.programmingEnabled() && !session_.guardHasEnded()) readSignature(command);
  if (session_.programmingEnabled().value_or(false)) return true;
  const bool reads = isOneOf(command, {"READ FIRMWARE", "RFW", "EEREAD", "EEVIEW"});
  if (note)
    note(command.getText() +
         " refused: the flash chip was not recognised by its signature, so the link or the "
         "receiver cannot be trusted; nothing was " +
         (reads ? "read" : "written"));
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
  if (session_.lastOutcome() == JobOutcome::LinkBroken) {
    linkBroken_ = true;
    session_.forgetProgrammingState();
  }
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
