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
  // Programming commands (preview and write of the firmware, EEPROM write
  // and erase, bootcode) need a recognised flash chip, as the window's
  // programming controls do: the signature is read first unless this
  // sequence already knows it, and an unrecognised chip refuses them. A
  // link that garbles data then never gets to erase a receiver.
  bool requireRecognisedChip = false;

  // True when every command succeeded.
  bool run(const std::vector<GuardMessage>& commands);

private:
  JobOutcome postAndWait(const GuardMessage& command, bool breakOnceRunning);
  bool needsInternalLoopback(const GuardMessage& command);
  bool programmingAllowed(const GuardMessage& command);
  bool signatureNeededBefore(const std::vector<GuardMessage>& commands, std::size_t i);
  void readSignature(const GuardMessage& reason);
  void listNotRun(const std::vector<GuardMessage>& commands, std::size_t first);
  void waitWhile(const std::function<bool()>& condition);
  bool isInterrupted() { return interrupted && interrupted(); }

  GuardSession& session_;
  bool internalLoopback_ = false;
};

}  // namespace quorix
