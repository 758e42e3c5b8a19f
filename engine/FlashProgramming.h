// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

#include "GuardCore.h"
#include "TargetSetup.h"

namespace quorix {

// Programs and verifies one word: the write job's program loop takes the full
// command sequence or the unlock bypass through this.
class WordProgrammer {
public:
  virtual ~WordProgrammer() = default;
  virtual bool programWord(uint32_t address, uint32_t word) = 0;
};

// The two flash operations of the write job, with their retries. Both poll
// through the guard clock's microsecond wait: the thread's sleep is far too
// coarse for 25 and 200 microsecond steps.
class FlashProgramming : public WordProgrammer {
public:
  FlashProgramming(GuardCore& core, Target& target) : core_(core), target_(target) {}

  // One sector-erase command at the sector's first address, up to 10 times;
  // the first word reading 0xFFFFFFFF decides success.
  bool eraseSector(uint32_t sectorAddress);
  // Programs and verifies one word, up to 10 times. An erased word
  // (0xFFFFFFFF) is never programmed, only verified.
  bool programWord(uint32_t address, uint32_t word) override;

  static constexpr int kAttempts = 10;
  static constexpr int kErasePolls = 5000;
  static constexpr int kErasePollMicroseconds = 200;
  static constexpr int kProgramPolls = 2400;
  static constexpr int kProgramPollMicroseconds = 25;

private:
  uint32_t read(uint32_t address) { return target_.link().readWord(address); }
  // Whether the word at `address` holds `expected`. A read-back that says no
  // may be a bit the link flipped: it is read again until two readings agree
  // before the word counts as failed.
  bool readsBackAs(uint32_t address, uint32_t expected);
  void wait(int us) { core_.clock().waitMicroseconds(static_cast<uint64_t>(us)); }

  GuardCore& core_;
  Target& target_;
};

}  // namespace quorix
