// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "GuardSession.h"

namespace quorix {

// Runs commands one after the other, each when the guard is idle again, as a
// technician types them into the console. "STOP" after a command raises the
// break flag while that command runs ("DEADLOCK STOP").
class CommandSequence {
public:
  explicit CommandSequence(GuardSession& session) : session_(session) {}

  // Runs on every turn of the wait loop; returning true stops the sequence
  // before its next command (Ctrl-C in quorix-cli).
  std::function<bool()> interrupted;
  // Runs right before a command is posted (the guard is idle).
  std::function<void(const GuardMessage&)> beforePost;
  // The sequence's own remarks, e.g. a command it adds or refuses.
  std::function<void(const std::string&)> note;
  // The firmware and EEPROM jobs (reads, preview, write, erase) need a
  // recognised flash chip, as the window's read and programming controls do:
  // the signature is read first unless this sequence already knows it, and
  // an unrecognised chip refuses them. A link that garbles data then never
  // gets to erase a receiver, and an empty port never gives a "backup" of
  // FF bytes. A SIGNATURE that recognises no chip fails the run. After a
  // broken link they run only after a new signature the run asks for.
  bool requireRecognisedChip = false;

  // True when every command succeeded.
  bool run(const std::vector<GuardMessage>& commands);

private:
  JobOutcome postAndWait(const GuardMessage& command, bool breakOnceRunning);
  bool needsInternalLoopback(const GuardMessage& command);
  bool chipTrusted(const GuardMessage& command);
  void readSignature(const GuardMessage& reason);
  void listNotRun(const std::vector<GuardMessage>& commands, std::size_t first);
  void waitWhile(const std::function<bool()>& condition);
  bool isInterrupted() { return interrupted && interrupted(); }

  GuardSession& session_;
  bool internalLoopback_ = false;
  bool linkBroken_ = false;
};

}  // namespace quorix
