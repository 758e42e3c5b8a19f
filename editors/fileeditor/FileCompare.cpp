// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileCompare.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace quorix {

namespace {

// Both files' bytes of one block; `count` is what both have, `longer` what
// the longer of the two has (the rest differs by having no partner).
struct BlockPair {
  // Two buffers of the block size, made once by makePair and reused for every block. `both` is the
  // shorter read count and `either` the longer one; `error` is the errno of a failed read, or 0.
  std::unique_ptr<std::uint8_t[]> a, b;
  std::size_t both = 0;
  std::size_t either = 0;
  int error = 0;
};

// Reads the same offset from both files. When both reads fail, the first file's error is the one
// kept. The counts are filled in even after a failure.
void readPair(ByteSource& a, ByteSource& b, std::uint64_t at, std::size_t n, BlockPair& pair) {
  const Transfer ra = a.readAt(at, pair.a.get(), n);
  const Transfer rb = b.readAt(at, pair.b.get(), n);
  pair.error = ra.end == TransferEnd::Failed   ? ra.systemError
               : rb.end == TransferEnd::Failed ? rb.systemError
                                               : 0;
  pair.both = std::min(ra.count, rb.count);
  pair.either = std::max(ra.count, rb.count);
}

// The first differing index in [0, pair.either), or nothing.
std::optional<std::size_t> firstIn(const BlockPair& pair) {
  if (std::memcmp(pair.a.get(), pair.b.get(), pair.both) != 0) {
    // Narrow it down by halves: memcmp does the looking, not a byte loop.
    std::size_t low = 0, high = pair.both;
    // The first difference always lies in [low, high). Comparing the left half tells which half
    // holds it. Below 64 bytes the byte loop finds it exactly. Example: with both = 256, the
    // halves are 0..128, then 0..64 or 64..128.
    while (high - low > 64) {
      const std::size_t middle = low + (high - low) / 2;
      if (std::memcmp(pair.a.get() + low, pair.b.get() + low, middle - low) != 0)
        high = middle;
      else
        low = middle;
    }
    for (std::size_t i = low; i < high; ++i)
      if (pair.a[i] != pair.b[i]) return i;
  }
  // The common bytes agree but one file goes on, so its first extra byte is the first difference.
  if (pair.either > pair.both) return pair.both;
  return std::nullopt;
}

std::optional<std::size_t> lastIn(const BlockPair& pair) {
  // When one file is longer, its last byte has no partner, so it is the last difference without
  // looking at the rest.
  if (pair.either > pair.both) return pair.either - 1;
  for (std::size_t i = pair.both; i > 0; --i)
    if (pair.a[i - 1] != pair.b[i - 1]) return i - 1;
  return std::nullopt;
}

constexpr const char* kCancelled = "The comparison was cancelled.";

Failure readFailure(int error) {
  return Failure{"Comparing stopped: " + IoStatus::failure(error).message()};
}

BlockPair makePair(std::size_t blockSize) {
  BlockPair pair;
  pair.a = std::make_unique<std::uint8_t[]>(blockSize);
  pair.b = std::make_unique<std::uint8_t[]>(blockSize);
  return pair;
}

}  // namespace

Outcome<std::optional<std::uint64_t>> nextDifference(ByteSource& a, ByteSource& b,
                                                     std::uint64_t from, const LongRun& run,
                                                     std::size_t blockSize) {
  BlockPair pair = makePair(blockSize);
  // The scan runs to the end of the longer file. A size that cannot be read counts as 0, and a
  // `from` at or past the end gives nothing.
  const std::uint64_t end = std::max(a.size().value_or(0), b.size().value_or(0));
  for (std::uint64_t at = from; at < end; at += blockSize) {
    if (run.cancelled()) return Failure{kCancelled};
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, end - at));
    readPair(a, b, at, n, pair);
    if (pair.error != 0) return readFailure(pair.error);
    if (const auto i = firstIn(pair)) return std::optional<std::uint64_t>(at + *i);
    // Progress counts from `from`, not from the start of the file.
    run.report(at + n - from, end - from);
  }
  return std::optional<std::uint64_t>();
}

Outcome<std::optional<std::uint64_t>> previousDifference(ByteSource& a, ByteSource& b,
                                                         std::uint64_t before, const LongRun& run,
                                                         std::size_t blockSize) {
  BlockPair pair = makePair(blockSize);
  // The scan moves down in blocks that end at `at`. Example: with before 600000 and a block of
  // 262144, the blocks are [337856, 600000), [75712, 337856) and [0, 75712).
  std::uint64_t at = std::min(before, std::max(a.size().value_or(0), b.size().value_or(0)));
  const std::uint64_t total = at;
  while (at > 0) {
    if (run.cancelled()) return Failure{kCancelled};
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, at));
    at -= n;
    readPair(a, b, at, n, pair);
    if (pair.error != 0) return readFailure(pair.error);
    // Reading backwards, a block's memcmp settles whether to look inside it.
    if (pair.either == pair.both && std::memcmp(pair.a.get(), pair.b.get(), pair.both) == 0)
      continue;
    // The block is known to differ here, so lastIn's offset is turned into a file offset.
    if (const auto i = lastIn(pair)) return std::optional<std::uint64_t>(at + *i);
    run.report(total - at, total);
  }
  return std::optional<std::uint64_t>();
}

DifferenceCount countDifferences(ByteSource& a, ByteSource& b, const LongRun& run,
                                 std::size_t blockSize) {
  DifferenceCount count;
  BlockPair pair = makePair(blockSize);
  const std::uint64_t end = std::max(a.size().value_or(0), b.size().value_or(0));
  // This flag carries across blocks, so a run that crosses a block boundary counts as one range. A
  // block that agrees throughout ends any run.
  bool inRange = false;  // the byte before was a difference
  for (std::uint64_t at = 0; at < end; at += blockSize) {
    if (run.cancelled()) {
      count.cancelled = true;
      return count;
    }
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, end - at));
    readPair(a, b, at, n, pair);
    // A read error ends the count; the bytes and ranges found so far stay in the result.
    if (pair.error != 0) {
      count.readError = pair.error;
      return count;
    }
    if (pair.either == pair.both && std::memcmp(pair.a.get(), pair.b.get(), pair.both) == 0) {
      inRange = false;
    } else {
      for (std::size_t i = 0; i < pair.either; ++i) {
        // Bytes past the shorter file's end count as differing. Example: 01 02 03 against 01 FF 03
        // 04 gives 2 bytes in 2 ranges.
        const bool differs = i >= pair.both || pair.a[i] != pair.b[i];
        if (differs) {
          ++count.bytes;
          if (!inRange) ++count.ranges;
        }
        inRange = differs;
      }
    }
    run.report(at + n, end);
  }
  return count;
}

}  // namespace quorix
