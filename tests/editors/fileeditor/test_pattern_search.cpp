// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <random>

#include "MemoryByteSource.h"
#include "PatternSearch.h"

namespace quorix {

namespace {

// The two vectors are filled in callback order, so contexts[i] belongs to offsets[i].
struct Found {
  std::vector<std::uint64_t> offsets;
  std::vector<std::string> contexts;
};

// Runs findAll over an in-memory copy of bytes. The check below confirms that the returned match
// count equals the number of callbacks made.
Found scanFor(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& pattern,
              std::size_t blockSize = kStreamBlock) {
  MemoryByteSource source(bytes);
  Found found;
  const ScanResult result = findAll(
      source, pattern,
      [&](std::uint64_t offset, std::string_view context) {
        found.offsets.push_back(offset);
        found.contexts.emplace_back(context);
      },
      {}, blockSize);
  EXPECT_EQ(result.matches, found.offsets.size());
  return found;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Hex text is read as pairs of digits, with spaces and dashes skipped even inside a pair. A lone
// final digit is dropped, so "4" gives nothing and "fF0" gives only 0xFF. Binary mode yields no
// bytes for "0101".
TEST(PatternBuilding, TextIsTakenAsTypedAndHexAsCompletePairs) {
  const struct {
    PatternMode mode;
    std::string text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {PatternMode::Text, "Ab", {'A', 'b'}},
      {PatternMode::Hexadecimal, "4", {}},
      {PatternMode::Hexadecimal, "4 1 4 2", {0x41, 0x42}},
      {PatternMode::Hexadecimal, "41 42-43", {0x41, 0x42, 0x43}},
      {PatternMode::Hexadecimal, "414243", {0x41, 0x42, 0x43}},
      {PatternMode::Hexadecimal, "fF0", {0xFF}},
      {PatternMode::Text, "", {}},
      {PatternMode::Binary, "0101", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(buildPattern(c.mode, c.text), c.bytes) << c.text;
  EXPECT_EQ(buildPattern(PatternMode::Text, std::string(70, 'x')).size(), 64u);
  // 140 hex digits make 70 bytes, and like the 70 text characters they are cut to 64.
  EXPECT_EQ(buildPattern(PatternMode::Hexadecimal, std::string(140, 'a')).size(), 64u);
}

TEST(PatternSearch, FindsOverlappingMatchesInOrder) {
  // Matches overlap: after a hit at 0, the scan also tries 1.
  EXPECT_EQ(scanFor({0x41, 0x41, 0x41}, bytesOf("AA")).offsets, (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(scanFor(bytesOf("abababa"), bytesOf("aba")).offsets,
            (std::vector<std::uint64_t>{0, 2, 4}));
  // An empty pattern finds nothing, and so does a pattern longer than the data.
  EXPECT_TRUE(scanFor(bytesOf("abc"), {}).offsets.empty());
  EXPECT_TRUE(scanFor(bytesOf("ab"), bytesOf("abc")).offsets.empty());
}

TEST(PatternSearch, MatchesStraddlingBlocksAreFoundOnceAtAnyBlockSize) {
  // A match starting in the last 3 bytes of a block, then another right after it.
  for (std::size_t block : {std::size_t{4096}, kStreamBlock}) {
    std::vector<std::uint8_t> bytes(2 * block + 100, 0);
    const auto pattern = bytesOf("QRSTUV");
    // The first copy starts 3 bytes before the boundary and ends at block + 3, exactly where the
    // second copy begins.
    std::copy(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(block - 3));
    std::copy(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(block + 3));
    EXPECT_EQ(scanFor(bytes, pattern, block).offsets,
              (std::vector<std::uint64_t>{block - 3, block + 3}))
        << block;
  }
  // Blocks smaller than the pattern.
  EXPECT_EQ(scanFor(bytesOf("xxabcabcxx"), bytesOf("abcab"), 2).offsets,
            (std::vector<std::uint64_t>{2}));
}

TEST(PatternSearch, ContextStartsSixteenBytesBeforeTheMatch) {
  std::vector<std::uint8_t> bytes(0x200, '-');
  bytes[5] = '*';
  bytes[0x100] = '*';
  bytes[0x101] = 0x7B;  // just past the shown range: a dot
  const Found found = scanFor(bytes, {'*'}, 64);
  ASSERT_EQ(found.offsets, (std::vector<std::uint64_t>{5, 0x100}));
  // The match at 5 has fewer than 16 bytes before it, so the context starts at 0. It runs 64
  // bytes: 5 + 1 + 58.
  EXPECT_EQ(found.contexts[0], "-----*" + std::string(58, '-'));
  // The match at 0x100 has context from 0xF0: 16 dashes, the star, a dot, then 46 dashes, 64 bytes
  // in all.
  EXPECT_EQ(found.contexts[1], std::string(16, '-') + "*." + std::string(46, '-'));
  // Near the end of the file the context is shorter.
  const Found tail = scanFor(bytesOf("0123456789ABCDEFGHIJ"), bytesOf("J"));
  // "J" is at 19, so the context runs from 3 to the end, 17 bytes.
  EXPECT_EQ(tail.contexts[0], "3456789ABCDEFGHIJ");
}

TEST(PatternSearch, ResultLineLayout) {
  // The first column is base plus offset, the second is the offset alone, then the context.
  EXPECT_EQ(resultLine(0x00080000, 0x1234, "ctx"), " 00081234   00001234   ctx");
  EXPECT_EQ(resultLine(0xFFFFFFF0, 0x20, ""), " 00000010   00000020   ");  // 32-bit addresses wrap
  EXPECT_EQ(searchStatusLine(2), "COMPLETED OK - Found 2 matches.");
  const std::uint8_t raw[] = {0x1F, 0x20, 0x7A, 0x7B};
  // 0x20 and 'z' (0x7A) are kept, while 0x1F and 0x7B become dots.
  EXPECT_EQ(contextText(raw, 4), ". z.");
}

// The scan against the plainest search there is, on data with a small
// alphabet so that matches overlap and partial matches abound.
TEST(PatternSearch, AgreesWithAPlainScanOnRandomData) {
  // The fixed seed makes a failing round repeat.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes(random() % 3000);
    for (auto& b : bytes) b = static_cast<std::uint8_t>('a' + random() % 3);
    std::vector<std::uint8_t> pattern(1 + random() % 6);
    for (auto& b : pattern) b = static_cast<std::uint8_t>('a' + random() % 3);
    // Blocks of 1 to 200 bytes are often shorter than the pattern.
    const std::size_t block = 1 + random() % 200;

    std::vector<std::uint64_t> expected;
    // Writing s + size <= bytes.size() keeps the loop empty when the pattern is longer than the
    // data, without unsigned underflow.
    for (std::size_t s = 0; s + pattern.size() <= bytes.size(); ++s)
      if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(s)))
        expected.push_back(s);
    const Found found = scanFor(bytes, pattern, block);
    ASSERT_EQ(found.offsets, expected) << "round " << round << " block " << block;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The expected context starts 16 bytes before the match, or at 0, and holds up to 64 bytes
      // cut at the data's end. The data holds only letters, so the context equals the raw bytes.
      const std::size_t from = expected[i] >= 16 ? expected[i] - 16 : 0;
      const std::size_t n = std::min<std::size_t>(64, bytes.size() - from);
      ASSERT_EQ(found.contexts[i], std::string(bytes.begin() + static_cast<long>(from),
                                               bytes.begin() + static_cast<long>(from + n)));
    }
  }
}

// Cancellation is already set before the scan starts, so it must report cancelled and find
// nothing.
TEST(PatternSearch, StopsWhenCancelled) {
  std::atomic<bool> cancel{true};
  MemoryByteSource source(std::vector<std::uint8_t>(100, 'a'));
  LongRun run;
  run.cancel = &cancel;
  const ScanResult result = findAll(
      source, {'a'}, [](std::uint64_t, std::string_view) {}, run);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.matches, 0u);
}

}  // namespace quorix
