// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "EditorTexts.h"
#include "MemoryByteSource.h"
#include "OutcomeAssertions.h"
#include "RangeTools.h"

namespace quorix {

namespace {

// Wraps planFill with the three fields as typed. The defaults, range 0xFF0 and open, stand for an
// open 64 KiB workspace: the workspace tests show scrollRangeFor gives 0xFF0 for 0x10000 bytes.
FillPlan plan(const char* start, const char* end, const char* value, std::uint32_t base = 0,
              std::uint32_t range = 0xFF0, bool open = true) {
  return planFill({start, end, value}, base, range, open);
}

// Holds every offset the compare callback reported, in report order, beside the result, so a test
// can check both the differences and the closing text.
struct Compared {
  std::vector<std::uint64_t> offsets;
  IntegrityResult result;
};

Compared compare(const std::vector<std::uint8_t>& reference,
                 const std::vector<std::uint8_t>& working, std::uint64_t start, std::uint64_t end,
                 std::size_t block = kStreamBlock) {
  // Both files are served from memory, and block sets the read size, so a test can force many
  // small reads over the same data.
  MemoryByteSource a(reference), b(working);
  Compared c;
  // Each difference the callback receives is appended as its offset; the two differing bytes are
  // dropped.
  c.result = compareFiles(
      a, b, start, end,
      [&](std::uint64_t o, std::uint8_t, std::uint8_t) { c.offsets.push_back(o); }, {}, block);
  return c;
}

}  // namespace

TEST(FillPlan, ChecksTheFieldsInTheOrderTheUserIsToldAboutThem) {
  const struct {
    const char *start, *end, *value;
    std::uint32_t base;
    const char* message;
  } refusals[] = {
      {"100", "1FF", "", 0, editor_text::kInvalidFillValue},
      {"100", "1FF", "G", 0, editor_text::kInvalidFillValue},
      {"", "1FF", "00", 0, editor_text::kInvalidStart},
      {"100", "1FZ", "00", 0, editor_text::kInvalidEnd},
      {"100", "1FF", "00", 0x200, editor_text::kStartBelowBase},
      {"100", "", "00", 0x200, editor_text::kStartBelowBase},
      {"100", "10000", "00", 0, editor_text::kEndBeyondWorkspace},
  };
  // Each row keeps the other fields valid up to the one under test. Row six shows the order: with
  // base 0x200, Start 100 is refused as below the base even though End is empty. In the last row,
  // End 10000 lies past 0xFFFF, the last byte of a workspace whose range is 0xFF0.
  for (const auto& r : refusals) {
    const FillPlan p = plan(r.start, r.end, r.value, r.base);
    EXPECT_EQ(p.kind, FillPlan::Kind::Refused) << r.message;
    EXPECT_EQ(p.message, r.message);
  }
  // The last byte of the last page is still inside.
  EXPECT_EQ(plan("100", "FFFF", "00").kind, FillPlan::Kind::Fill);
  // Valid fields with no open workspace give NoWorkspace rather than a refusal, so the workspace
  // is looked at only after the fields pass.
  EXPECT_EQ(plan("100", "1FF", "00", 0, 0xFF0, false).kind, FillPlan::Kind::NoWorkspace);
}

TEST(IntegrityCheck, RunsBetweenFileOffsetsAndRefusesAStartBelowTheBase) {
  // Start 0x80100 and End 0x801FF, less the base 0x80000, give file offsets 0x100 and 0x1FF.
  const Outcome<CheckRange> range = planIntegrityCheck({0x80100, 0x801FF}, 0x80000, true);
  ASSERT_TRUE(Succeeded(range));
  EXPECT_EQ(range->start, 0x100u);
  EXPECT_EQ(range->end, 0x1FFu);
  // An End below the base still lets the first step run.
  EXPECT_EQ(planIntegrityCheck({0x80000, 0x10}, 0x80000, true)->end, 0u);
  EXPECT_TRUE(RefusedWith(planIntegrityCheck({0x7FFFF, 0x801FF}, 0x80000, true),
                          editor_text::kStartBelowBase));
  // The fields are checked before the workspace is.
  EXPECT_TRUE(RefusedWith(planIntegrityCheck({0x7FFFF, 0x801FF}, 0x80000, false),
                          editor_text::kStartBelowBase));
  // A Start equal to the base is offset 0 and passes, so only the closed workspace is left to
  // refuse it.
  EXPECT_TRUE(RefusedWith(planIntegrityCheck({0x80000, 0x801FF}, 0x80000, false),
                          editor_text::kNoWorkspace));
}

TEST(FillPlan, FillsTheRangeWithItsEndIncluded) {
  // Both ends count: 0x801FF - 0x80100 + 1 gives 0x100 bytes, starting at file offset 0x100 once
  // the base is taken off.
  const FillPlan p = plan("00080100", "000801FF", "A5", 0x00080000);
  ASSERT_EQ(p.kind, FillPlan::Kind::Fill);
  EXPECT_EQ(p.start, 0x100u);
  EXPECT_EQ(p.count, 0x100u);
  EXPECT_EQ(p.value, 0xA5);
}

TEST(FillPlan, AnEndBelowStartIsReadAgainAsADecimalLength) {
  // End 0x10 is below Start 0x100, so "10" is read as ten bytes in decimal: 0x100 + 10 - 1 =
  // 0x109, written back as eight hex digits for the user to confirm.
  const FillPlan p = plan("00000100", "10", "00");
  EXPECT_EQ(p.kind, FillPlan::Kind::EndRewritten);
  EXPECT_EQ(p.endText, "00000109");
  EXPECT_EQ(p.message, editor_text::kStartAboveEnd);
  // Planning again with the rewritten End gives a plain fill of exactly those ten bytes.
  const FillPlan again = plan("00000100", p.endText.c_str(), "00");
  EXPECT_EQ(again.kind, FillPlan::Kind::Fill);
  EXPECT_EQ(again.count, 10u);
  // "1A" is no decimal number: the conversion error, nothing rewritten.
  const FillPlan bad = plan("00000100", "1A", "00");
  EXPECT_EQ(bad.kind, FillPlan::Kind::Refused);
  EXPECT_TRUE(bad.endText.empty());
}

TEST(FillPlan, AnEmptyEndAsksForTheFirstDifference) {
  // Start 0x110 less the base 0x10 is offset 0x100. With no End, the plan asks for a search from
  // there instead of a fill.
  const FillPlan p = plan("00000110", "", "FF", 0x10);
  EXPECT_EQ(p.kind, FillPlan::Kind::FirstDifference);
  EXPECT_EQ(p.start, 0x100u);
}

TEST(RangeTools, FillAndReloadRestoreExactlyTheRange) {
  std::vector<std::uint8_t> original(0x300);
  // i | 1 makes every original byte odd, so none of them is zero and the zero fill can be told
  // apart from untouched bytes.
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i | 1);
  MemoryByteSource reference(original), working(original);
  ASSERT_TRUE(fillBytes(working, 0x100, 0x100, 0x00).status);
  std::vector<std::uint8_t> now(0x300);
  working.readAt(0, now.data(), now.size());
  // Only 0x100 to 0x1FF may be zero; the bytes on either side prove the fill neither started early
  // nor ran past its count.
  for (std::size_t i = 0; i < now.size(); ++i)
    ASSERT_EQ(now[i], i >= 0x100 && i < 0x200 ? 0 : original[i]) << i;

  // Copying the same range back from the untouched reference must restore the original byte for
  // byte.
  const StreamResult reloaded = streamBytes(reference, 0x100, working, 0x100, 0x100);
  EXPECT_TRUE(reloaded.status);
  working.readAt(0, now.data(), now.size());
  EXPECT_EQ(now, original);
  // Past the end of the reference only what it has comes back.
  EXPECT_EQ(streamBytes(reference, 0x2F0, working, 0x2F0, 0x100).count, 0x10u);
}

TEST(RangeTools, FillMayLengthenTheWorkingCopy) {
  MemoryByteSource working(std::vector<std::uint8_t>(0x10, 0xFF));
  // The fill starts at 0x8 inside a 0x10-byte copy and runs over three whole blocks plus five
  // bytes, so the copy must grow to end exactly where the fill ends.
  ASSERT_TRUE(fillBytes(working, 0x8, 3 * kStreamBlock + 5, 0x5A).status);
  EXPECT_EQ(working.size(), 0x8 + 3 * kStreamBlock + 5);
}

TEST(RangeTools, FirstDifferenceFindsWhereARunEnds) {
  std::vector<std::uint8_t> bytes(3 * kStreamBlock, 0xFF);
  bytes[2 * kStreamBlock + 7] = 0x12;
  bytes[3] = 0;
  MemoryByteSource source(bytes);
  // bytes[3] lies before start 4 and is never seen. The first byte other than 0xFF from there is
  // two whole blocks and seven bytes in.
  EXPECT_EQ(firstDifference(source, 4, 0xFF), 2 * kStreamBlock + 7);
  // From one past that byte to the end, every byte is 0xFF, so there is no difference to report.
  EXPECT_EQ(firstDifference(source, 2 * kStreamBlock + 8, 0xFF), std::nullopt);
  // Starting at 0, the zero at offset 3 comes first.
  EXPECT_EQ(firstDifference(source, 0, 0xFF), 3u);
}

TEST(IntegrityCheck, ListsDifferencesInAFinalPartialStepAndEndsTogether) {
  std::vector<std::uint8_t> a(5000, 0x33), b = a;
  b[10] = 0;
  b[4500] = 0;  // in the last, partial 4096-byte step
  // 5000 bytes take one 4096-byte step and a partial step of 904 bytes, and the difference at 4500
  // falls in the partial one.
  const Compared c = compare(a, b, 0, 5000);
  EXPECT_EQ(c.offsets, (std::vector<std::uint64_t>{10, 4500}));
  EXPECT_FALSE(c.result.endedApart);
  EXPECT_EQ(c.result.closingText(), "Integrity Check Done");
}

TEST(IntegrityCheck, FilesEndingApartGiveTheReadErrorWithTheStepCounts) {
  std::vector<std::uint8_t> a(5000, 0x33), b(4999, 0x33);
  b[4500] = 0;
  // The outcome must not depend on the read size: 7, 4096 and kStreamBlock all give the same
  // differences and the same text.
  for (std::size_t block : {std::size_t{7}, std::size_t{4096}, kStreamBlock}) {
    const Compared c = compare(a, b, 0, 5000, block);
    EXPECT_EQ(c.offsets, (std::vector<std::uint64_t>{4500})) << block;
    EXPECT_TRUE(c.result.endedApart);
    // 904 and 903 are what the second 4096-byte step reads from each file: 5000 - 4096 and 4999 -
    // 4096.
    EXPECT_EQ(c.result.closingText(), "Read Error 904 903");
  }
  // Ending on a step boundary: the next step reads nothing from one file.
  const Compared boundary =
      compare(std::vector<std::uint8_t>(8192, 1), std::vector<std::uint8_t>(4096, 1), 0, 0x10000);
  // Step two reads 4096 bytes from the 8192-byte file and none from the 4096-byte one.
  EXPECT_EQ(boundary.result.closingText(), "Read Error 4096 0");
}

TEST(IntegrityCheck, TheRangeRunsInWholeStepsFromStart) {
  std::vector<std::uint8_t> a(0x4000, 0), b = a;
  b[0x1FFF] = 1;  // inside the second step
  b[0x2000] = 1;  // inside the third
  // One step always runs; a step runs while it begins below the end.
  EXPECT_TRUE(compare(a, b, 0, 0).offsets.empty());
  // Steps at 0 and 0x1000 run because 0x1000 is below 0x1001. The second step covers up to 0x1FFF;
  // reaching 0x2000 would need a third.
  EXPECT_EQ(compare(a, b, 0, 0x1001).offsets, (std::vector<std::uint64_t>{0x1FFF}));
  // Steps begin at 0x10 and 0x1010. The second covers 0x1010 to 0x200F, so it reaches 0x2000 even
  // though the end is 0x2000.
  EXPECT_EQ(compare(a, b, 0x10, 0x2000).offsets, (std::vector<std::uint64_t>{0x1FFF, 0x2000}));
  // A range over files of equal length ends with the done text, whatever differences were listed.
  EXPECT_EQ(compare(a, b, 0, 0x4000).result.closingText(), "Integrity Check Done");
}

}  // namespace quorix
