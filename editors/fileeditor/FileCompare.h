// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>

#include "ByteSource.h"
#include "FastCopy.h"
#include "Outcome.h"

namespace quorix {

// Two images side by side: where they differ, stepping from one difference
// to the next, and how much differs. Where one file is longer, every byte
// past the shorter one's end differs (it has nothing there to agree with).
// The scans read both files in large blocks and let memcmp pass the runs
// that agree, as cmp does.

// The first offset at or after `from` where the two differ; nothing when
// they agree from there to the end of both. Refused when a read fails or
// the run is cancelled (the answer is then unknown, not "no difference").
Outcome<std::optional<std::uint64_t>> nextDifference(ByteSource& a, ByteSource& b,
                                                     std::uint64_t from, const LongRun& run = {},
                                                     std::size_t blockSize = kStreamBlock);

// The last offset before `before` where the two differ; nothing when they
// agree up to there. Refused as nextDifference is.
Outcome<std::optional<std::uint64_t>> previousDifference(ByteSource& a, ByteSource& b,
                                                         std::uint64_t before,
                                                         const LongRun& run = {},
                                                         std::size_t blockSize = kStreamBlock);

// How many bytes differ and in how many ranges (runs of neighbouring
// differing bytes).
struct DifferenceCount {
  std::uint64_t bytes = 0;
  std::uint64_t ranges = 0;
  bool cancelled = false;
  int readError = 0;
};
DifferenceCount countDifferences(ByteSource& a, ByteSource& b, const LongRun& run = {},
                                 std::size_t blockSize = kStreamBlock);

}  // namespace quorix
