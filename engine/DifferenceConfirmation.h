// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Link.h"

namespace quorix {

// The check pass reads each area once, and a link without a checksum may
// flip a bit on the way: one such word would mark a good area for an erase.
// So a word that differs from the wanted content is read again until two
// readings agree (the first reading counts as one) before it counts. Only
// differing words are re-read, which costs nothing on an area already right.
// A flip can also make a word that differs read as equal: once the pass has
// met noise, the job reads every area a second time and settles the words
// the two readings disagree on with the same re-reads (`wanted` is then the
// second reading), so a clean link still pays nothing.
//
// A word whose first reading turns out wrong was noise. Noise in more than
// one word per kWordsPerNoisyWord the pass looked at, or a word whose
// readings never agree, means the link is not reliable: the write job stops
// before its first erase rather than erase an area it may not manage to
// program back.
class DifferenceConfirmation {
public:
  static constexpr uint64_t kWordsPerNoisyWord = 1000;

  // Re-reads every word where `flash` (the area's bytes as first read, from
  // bus address `start` on) differs from `wanted`, and corrects `flash` where
  // the first reading was noise. False when a word's readings never agreed
  // or the break flag rose; then `flash` is only partly confirmed.
  bool confirm(Link& link, uint32_t start, std::vector<uint8_t>& flash,
               const std::vector<uint8_t>& wanted);

  // A word's readings never agreed: the pass cannot go on.
  bool wordUnknown() const { return unknownAddress_.has_value(); }
  // Judged over the whole pass, so that one noisy word in a small area does
  // not count as a noisy link.
  bool linkUnreliable() const {
    return wordUnknown() || noisyWords_ * kWordsPerNoisyWord > wordsChecked_;
  }
  uint64_t noisyWords() const { return noisyWords_; }
  // The console line that says why the job stopped.
  std::string unreliableLine() const;

private:
  uint64_t wordsChecked_ = 0;
  uint64_t noisyWords_ = 0;
  std::optional<uint32_t> unknownAddress_;  // a word whose readings never agreed
};

}  // namespace quorix
