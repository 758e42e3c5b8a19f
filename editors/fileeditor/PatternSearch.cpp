// SPDX-License-Identifier: GPL-2.0-or-later
#include "PatternSearch.h"

#include <cstring>
#include <memory>

#include "HexText.h"

namespace quorix {

std::vector<std::uint8_t> buildPattern(PatternMode mode, std::string_view text) {
  std::vector<std::uint8_t> pattern;
  if (mode == PatternMode::Text) {
    const std::size_t n = std::min(text.size(), kLongestPattern);
    pattern.assign(text.begin(), text.begin() + static_cast<long>(n));
  } else if (mode == PatternMode::Hexadecimal) {
    int high = -1;
    for (char c : text) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) continue;
      if (high < 0) {
        high = digit;
        continue;
      }
      pattern.push_back(static_cast<std::uint8_t>(high << 4 | digit));
      high = -1;
      if (pattern.size() == kLongestPattern) break;
    }
  }
  return pattern;
}

std::string contextText(const std::uint8_t* bytes, std::size_t count) {
  std::string text(count, '.');
  for (std::size_t i = 0; i < count; ++i)
    if (bytes[i] >= 0x20 && bytes[i] <= 0x7A) text[i] = static_cast<char>(bytes[i]);
  return text;
}

std::string resultLine(std::uint32_t baseAddress, std::uint32_t offset, std::string_view context) {
  std::string line(23, ' ');
  putHexDigits(&line[1], baseAddress + offset, 8);
  putHexDigits(&line[12], offset, 8);
  line.append(context);
  return line;
}

std::string searchStatusLine(std::uint64_t count) {
  return "COMPLETED OK - Found " + std::to_string(count) + " matches.";
}

ScanResult findAll(ByteSource& source, const std::vector<std::uint8_t>& pattern,
                   const std::function<void(std::uint64_t, std::string_view)>& onMatch,
                   const LongRun& run, std::size_t blockSize) {
  ScanResult result;
  const std::size_t m = pattern.size();
  if (m == 0) return result;
  if (blockSize < 1) blockSize = 1;
  const std::uint64_t total = source.size().value_or(0);
  // The buffer holds the last bytes of the block before (enough for a match
  // that began there, and for the context before a match) ahead of the new
  // block, so nothing straddling a block boundary is missed.
  const std::size_t keep = m - 1 + kContextBefore;
  std::vector<std::uint8_t> buffer(keep + blockSize);
  std::size_t held = 0;         // bytes kept from before, at buffer[0..held)
  std::uint64_t heldStart = 0;  // file offset of buffer[0]
  std::uint64_t next = 0;       // file offset of the next block
  // Matches beginning before this offset have been reported already.
  std::uint64_t searchFrom = 0;
  std::uint8_t context[kContextLength];

  for (;;) {
    if (run.cancelled()) {
      result.cancelled = true;
      return result;
    }
    const Transfer got = source.readAt(next, buffer.data() + held, blockSize);
    if (got.end == TransferEnd::Failed) {
      result.readError = got.systemError;
      return result;
    }
    const std::size_t filled = held + got.count;
    const std::uint8_t* data = buffer.data();
    std::size_t at = static_cast<std::size_t>(searchFrom - heldStart);
    while (at + m <= filled) {
      const void* hit = ::memmem(data + at, filled - at, pattern.data(), m);
      if (hit == nullptr) break;
      const std::size_t pos =
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
      const std::uint64_t offset = heldStart + pos;
      const std::uint64_t from = offset >= kContextBefore ? offset - kContextBefore : 0;
      std::size_t count;
      if (from >= heldStart && from - heldStart + kContextLength <= filled) {
        count = kContextLength;
        std::memcpy(context, data + (from - heldStart), count);
      } else {
        // Near the end of the block: the context reaches into bytes not read yet.
        count = source.readAt(from, context, kContextLength).count;
      }
      ++result.matches;
      onMatch(offset, std::string_view(contextText(context, count)));
      at = pos + 1;
    }
    next += got.count;
    run.report(next, total);
    if (got.count < blockSize) return result;  // the end of the source
    // Everything up to filled - (m - 1) has been searched as a match start.
    searchFrom = heldStart + (filled >= m - 1 ? filled - (m - 1) : 0);
    held = std::min(keep, filled);
    std::memmove(buffer.data(), buffer.data() + filled - held, held);
    heldStart = heldStart + filled - held;
  }
}

}  // namespace quorix
