// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

#include "FlashProgramming.h"
#include "GuardCore.h"
#include "Signature.h"
#include "TargetSetup.h"

namespace quorix {

// Fast programming: the chips' unlock bypass programs a word with two writes
// instead of four, and the word is verified by reading it back, without the
// full sequence's wait before the first read (a read through the box takes
// longer than the chip needs for a word). Attempts and poll limits are the
// full sequence's; a word that does not verify in bypass mode gets the full
// sequence's own attempts before it counts as failed.
class FastProgramming : public WordProgrammer {
public:
  FastProgramming(GuardCore& core, Target& target, const UnlockBypass& bypass,
                  FlashProgramming& fullSequence)
      : core_(core), target_(target), bypass_(bypass), fullSequence_(fullSequence) {}

  void enter();
  bool programWord(uint32_t address, uint32_t word) override;
  // Returns the chips to reading the array whatever ended the area: also
  // after BREAK and on a broken link. Does nothing outside bypass mode.
  void leave();

private:
  void write(const CommandCycle& cycle);
  bool pollUntil(uint32_t address, uint32_t word);

  GuardCore& core_;
  Target& target_;
  const UnlockBypass& bypass_;
  FlashProgramming& fullSequence_;
  bool inBypass_ = false;
};

// Keeps the chips in bypass mode for one area, and takes them out of it
// however the area ends.
class BypassArea {
public:
  explicit BypassArea(FastProgramming& fast) : fast_(fast) { fast_.enter(); }
  ~BypassArea() { fast_.leave(); }
  BypassArea(const BypassArea&) = delete;
  BypassArea& operator=(const BypassArea&) = delete;

private:
  FastProgramming& fast_;
};

// Says on the console which algorithm the job runs on the chips whose
// signature it read. Returns the chips' unlock bypass, or nullptr when they
// have none or are not recognised: those are programmed with the full sequence.
const UnlockBypass* chooseFastProgramming(GuardCore& core, const SignatureNames& chips);

}  // namespace quorix
