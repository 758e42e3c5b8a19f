// SPDX-License-Identifier: GPL-2.0-or-later
#include "FlashProgramming.h"

#include "ReadVerification.h"

namespace quorix {

namespace {
constexpr uint32_t kErased = 0xFFFFFFFF;
}

bool FlashProgramming::eraseSector(uint32_t sectorAddress) {
  // attemptsLeft only drops inside the body. Each attempt sends the unlocked setup write at the
  // command address, then the sector command at the sector's own address.
  for (int attemptsLeft = kAttempts; attemptsLeft > 0;) {
    if (core_.breakRaised()) return false;
    target_.unlock();
    target_.writeCommand(0x80, target_.firstCommandAddress());
    target_.unlock();
    target_.writeCommand(0x30, sectorAddress);
    // Waits at most 5000 × 200 µs, one second per attempt, for the first word to read erased.
    for (int poll = 0; poll < kErasePolls; ++poll) {
      wait(kErasePollMicroseconds);
      if (read(sectorAddress) == kErased) break;
    }
    --attemptsLeft;
    if (read(sectorAddress) == kErased || attemptsLeft == 0) break;
  }
  // The final verdict goes through readsBackAs, so a single bad reading on the link does not fail
  // an erase that worked.
  const bool erased = readsBackAs(sectorAddress, kErased);
  // The chip is put back into array reads whatever the outcome.
  target_.readArray();
  return erased;
}

bool FlashProgramming::programWord(uint32_t address, uint32_t word) {
  if (word == kErased) return readsBackAs(address, kErased);
  for (int attemptsLeft = kAttempts; attemptsLeft > 0;) {
    if (core_.breakRaised()) return false;
    target_.unlock();
    target_.writeCommand(0xA0, target_.firstCommandAddress());
    target_.link().writeWord(address, word);
    // Starting from the complement makes the poll loop read at least once.
    uint32_t seen = ~word;
    // Waits at most 2400 × 25 µs, 60 ms per attempt.
    for (int poll = 0; poll < kProgramPolls && seen != word; ++poll) {
      wait(kProgramPollMicroseconds);
      seen = read(address);
    }
    // A timed-out attempt resets the chip to array reads before the next try.
    if (seen != word) target_.readArray();
    --attemptsLeft;
    if (seen == word) break;
  }
  return readsBackAs(address, word);
}

bool FlashProgramming::readsBackAs(uint32_t address, uint32_t expected) {
  const uint32_t first = read(address);
  if (first == expected) return true;
  Readings readings;
  readings.add(first);
  while (readings.wantsAnother() && !core_.breakRaised()) readings.add(read(address));
  return readings.agreed() && readings.value() == expected;
}
}  // namespace quorix
