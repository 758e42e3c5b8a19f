// SPDX-License-Identifier: GPL-2.0-or-later
#include "FastProgramming.h"

#include <cctype>
#include <string>

#include "RegisterWrites.h"

namespace quorix {

namespace {

constexpr uint32_t kErased = 0xFFFFFFFF;

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void FastProgramming::write(const CommandCycle& cycle) {
  const uint32_t address = cycle.address == CommandAddress::Second ? target_.secondCommandAddress()
                                                                   : target_.firstCommandAddress();
  target_.writeCommand(cycle.command, address);
}

void FastProgramming::enter() {
  if (core_.breakRaised()) return;  // the transfers would be cut short
  for (const CommandCycle& cycle : bypass_.enter) write(cycle);
  inBypass_ = true;
}

bool FastProgramming::programWord(uint32_t address, uint32_t word) {
  if (word == kErased) return fullSequence_.programWord(address, word);  // only verified
  for (int attemptsLeft = FlashProgramming::kAttempts; attemptsLeft > 0; --attemptsLeft) {
    if (core_.breakRaised()) return false;
    if (!inBypass_) enter();  // after a word that needed the full sequence
    write(bypass_.program);
    target_.link().writeWord(address, word);
    if (pollUntil(address, word)) return true;
    // A failed program shows its error until a reset command; in bypass mode
    // that is all the reset does.
    target_.writeCommand(0xF0, target_.firstCommandAddress());
  }
  if (core_.breakRaised()) return false;
  leave();
  return fullSequence_.programWord(address, word);
}

bool FastProgramming::pollUntil(uint32_t address, uint32_t word) {
  for (int poll = 0; poll < FlashProgramming::kProgramPolls && !core_.breakRaised(); ++poll) {
    if (poll > 0)
      core_.clock().waitMicroseconds(
          static_cast<uint64_t>(FlashProgramming::kProgramPollMicroseconds));
    if (target_.link().readWord(address) == word) return true;
  }
  return false;
}

void FastProgramming::leave() {
  if (!inBypass_) return;
  inBypass_ = false;
  LinkContext& link = core_.link;
  Link& bus = target_.link();
  if (link.linkDepth.load() != 0) {
    // The box stopped answering: no command cycle can be relied on. The
    // receiver's reset line needs no handshake and returns the chips to
    // reading the array.
    bus.lines().resetPulse();
    return;
  }
  const bool interrupted = link.breakRaised();
  if (interrupted) {
    // BREAK may have cut the last transfer short and left the box halfway
    // through a word: reset it and set the memory interface up again before
    // the exit cycles, which the break flag would otherwise cut short too.
    link.breakFlag.store(0);
    bus.lines().resetPulse();
    writeRegisters(bus, target_.board().memoryInterface);
  }
  // Clears a failed program's error first: the chips ignore the exit cycles
  // while they show it.
  target_.writeCommand(0xF0, target_.firstCommandAddress());
  for (const CommandCycle& cycle : bypass_.exit) write(cycle);
  if (interrupted) link.raiseBreak();
}

const UnlockBypass* chooseFastProgramming(GuardCore& core, const SignatureNames& chips) {
  const std::string name = upperCase(chips.maker + " " + chips.chip);
  if (chips.unlockBypass)
    core.reply("FAST PROGRAMMING WITH UNLOCK BYPASS ON " + name);
  else
    core.reply("FAST PROGRAMMING NOT AVAILABLE ON " + name + " - STANDARD PROGRAMMING");
  return chips.unlockBypass;
}

}  // namespace quorix
