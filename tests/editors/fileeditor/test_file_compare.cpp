// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "FileByteSource.h"
#include "FileCompare.h"
#include "MemoryByteSource.h"
#include "ScratchFolder.h"

namespace quorix {

namespace {

// The answer of a scan that must not fail here.
std::optional<std::uint64_t> found(const Outcome<std::optional<std::uint64_t>>& scan) {
  EXPECT_TRUE(scan.ok()) << scan.message();
  return scan.ok() ? *scan : std::nullopt;
}

// Two images that differ in known ranges: a single byte at the start, a
// run straddling a block boundary, a byte at the end of the shorter one,
// and the longer one's tail.
struct KnownDifferences {
  static constexpr std::size_t kBlock = 64;  // small blocks: ranges cross them
  std::vector<std::uint8_t> a = countingBytes(1000);
  std::vector<std::uint8_t> b = countingBytes(1010);
  KnownDifferences() {
    b[0] ^= 0xFF;
    for (std::size_t i = 60; i < 70; ++i) b[i] ^= 0x01;
    b[999] ^= 0x80;
  }
};

}  // namespace

TEST(FileCompareTest, StepsThroughKnownRangesBothWays) {
  KnownDifferences d;
  MemoryByteSource a(d.a), b(d.b);
  const std::size_t block = KnownDifferences::kBlock;
  std::vector<std::uint64_t> forward;
  for (auto at = found(nextDifference(a, b, 0, {}, block)); at;
       at = found(nextDifference(a, b, *at + 1, {}, block)))
    forward.push_back(*at);
  std::vector<std::uint64_t> expected = {0};
  for (std::uint64_t i = 60; i < 70; ++i) expected.push_back(i);
  for (std::uint64_t i = 999; i < 1010; ++i) expected.push_back(i);
  EXPECT_EQ(forward, expected);

  std::vector<std::uint64_t> backward;
  for (auto at = found(previousDifference(a, b, UINT64_MAX, {}, block)); at;
       at = found(previousDifference(a, b, *at, {}, block)))
    backward.insert(backward.begin(), *at);
  EXPECT_EQ(backward, expected);

  // From inside an agreeing stretch to the next range, in either direction.
  EXPECT_EQ(found(nextDifference(a, b, 1, {}, block)), 60u);
  EXPECT_EQ(found(nextDifference(a, b, 70, {}, block)), 999u);
  EXPECT_EQ(found(previousDifference(a, b, 999, {}, block)), 69u);
  EXPECT_EQ(found(previousDifference(a, b, 60, {}, block)), 0u);
  EXPECT_EQ(found(previousDifference(a, b, 0, {}, block)), std::nullopt);

  const DifferenceCount count = countDifferences(a, b, {}, block);
  EXPECT_EQ(count.bytes, 1u + 10u + 11u);
  EXPECT_EQ(count.ranges, 3u);  // 999 and the tail from 1000 on are one range
}

TEST(FileCompareTest, EqualFilesHaveNoDifference) {
  ScratchFolder folder;
  FileByteSource a, b;
  ASSERT_TRUE(a.openForReading(folder.write("a.bin", countingBytes(300000))));
  ASSERT_TRUE(b.openForReading(folder.write("b.bin", countingBytes(300000))));
  EXPECT_EQ(found(nextDifference(a, b, 0)), std::nullopt);
  EXPECT_EQ(found(previousDifference(a, b, 300000)), std::nullopt);
  EXPECT_EQ(countDifferences(a, b).ranges, 0u);
  // The only difference at the very end, past the first block.
  FileByteSource c;
  std::vector<std::uint8_t> last = countingBytes(300000);
  last.back() ^= 1;
  ASSERT_TRUE(c.openForReading(folder.write("c.bin", last)));
  EXPECT_EQ(found(nextDifference(a, c, 0)), 299999u);
  // Cancelled, the answer is unknown: never "no difference".
  std::atomic<bool> cancel{true};
  LongRun cancelled;
  cancelled.cancel = &cancel;
  EXPECT_FALSE(nextDifference(a, c, 0, cancelled).ok());
  EXPECT_FALSE(previousDifference(a, c, 300000, cancelled).ok());
  EXPECT_EQ(found(previousDifference(a, c, 300000)), 299999u);
}

}  // namespace quorix

#include "FileEditorSession.h"
#include "OutcomeAssertions.h"

namespace quorix {

// The compared file beside the workspace: it follows the page and cursor,
// marks where it differs from what is typed, and is never typed on.
TEST(FileCompareTest, TheComparedPageFollowsTheWorkspaceAndMarksItsDifferences) {
  ScratchFolder folder;
  FileEditorSession session(folder.file("quorix.TBF"));
  HexPage& page = session.page();
  ASSERT_TRUE(Succeeded(session.open(folder.write("image.bin", countingBytes(0x1000)))));
  page.workspaceOpened();
  std::vector<std::uint8_t> other = countingBytes(0x800);
  other[0x345] = 0;
  ASSERT_TRUE(Succeeded(session.openCompared(folder.write("other.bin", other))));
  HexPage& compared = *session.comparedPage();
  // Read at once, on the same page: only the planted byte is marked.
  EXPECT_EQ(compared.working(0x10), 0x10);
  EXPECT_FALSE(compared.changed(0x10));

  ASSERT_TRUE(Succeeded(page.jumpTo(0x345)));
  session.followWithCompared();
  EXPECT_EQ(compared.pagePosition(), page.pagePosition());
  EXPECT_EQ(compared.cursorFileOffset(), 0x345u);
  EXPECT_TRUE(compared.changed(0x345 - static_cast<int>(page.pagePosition())));
  EXPECT_FALSE(compared.typeCharacter('1'));

  page.typeCharacter('0');
  page.typeCharacter('0');  // now the same as the compared file there
  session.followWithCompared();
  EXPECT_FALSE(compared.changed(0x345 - static_cast<int>(page.pagePosition())));
  page.writeBack();
  // Only the tail past the compared file's end differs now.
  EXPECT_EQ(*session.nextDifference(0), std::optional<std::uint64_t>(0x800));
  EXPECT_EQ(*session.previousDifference(0x800), std::nullopt);
  const Outcome<DifferenceCount> counted = session.countDifferences();
  ASSERT_TRUE(Succeeded(counted));
  const DifferenceCount& count = *counted;
  EXPECT_EQ(count.bytes, 0x800u);
  EXPECT_EQ(count.ranges, 1u);
}

}  // namespace quorix
