// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSource.h"
#include "FastCopy.h"

namespace quorix {

enum class PatternMode { Text, Hexadecimal, Binary };

inline constexpr std::size_t kLongestPattern = 64;

// The bytes a pattern box text stands for. Text: the characters as typed
// (case counts). Hexadecimal: everything but hex digits dropped, then pairs
// of digits, a single digit left at the end ignored. At most 64 bytes; empty
// when nothing complete is there. Binary patterns are not built.
std::vector<std::uint8_t> buildPattern(PatternMode mode, std::string_view text);

// One result line: " %8.8X   %8.8X   " with the address and the file
// offset, then the context characters (none for the integrity check).
std::string resultLine(std::uint32_t baseAddress, std::uint32_t offset, std::string_view context);
// Bytes 20..7A as themselves, everything else ".".
std::string contextText(const std::uint8_t* bytes, std::size_t count);
// "COMPLETED OK - Found %d matches."
std::string searchStatusLine(std::uint64_t count);

// Where the context of a match starts and how long it is at most: 16 bytes
// before the match, 64 bytes in all.
inline constexpr std::uint32_t kContextBefore = 16;
inline constexpr std::size_t kContextLength = 64;

// Finds every match of `pattern` in `source`, overlapping ones included, in
// order of their offsets, and hands each to `onMatch` with its context
// characters. The source is read in blocks of `blockSize` bytes (a match
// may straddle any number of them); candidates are found with memmem.
// Returns the number of matches (the scan stops early when `run` is
// cancelled). An empty pattern finds nothing.
struct ScanResult {
  std::uint64_t matches = 0;
  bool cancelled = false;
  int readError = 0;  // the system's reason when a read failed
};
ScanResult findAll(
    ByteSource& source, const std::vector<std::uint8_t>& pattern,
    const std::function<void(std::uint64_t offset, std::string_view context)>& onMatch,
    const LongRun& run = {}, std::size_t blockSize = kStreamBlock);

}  // namespace quorix
