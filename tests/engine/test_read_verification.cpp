// SPDX-License-Identifier: GPL-2.0-or-later
// Verified reads: how readings of one value come to agree, and when they
// never do.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ReadVerification.h"

namespace quorix {

namespace {

// Hands out the given readings one by one; past their end, a value no
// reading ever had, so an over-long read shows.
struct ReadingSource {
  std::vector<uint32_t> readings;
  size_t taken = 0;
  uint32_t operator()() {
    return taken < readings.size() ? readings[taken++] : 0xDEAD0000 + taken++;
  }
};

TEST(ReadVerification, ReadsUntilTwoReadingsAgree) {
  struct Case {
    const char* what;
    std::vector<uint32_t> readings;
    std::optional<uint32_t> value;
    size_t taken;
    uint64_t rereads;
  };
  const Case cases[] = {
      {"first two agree", {7, 7}, 7, 2, 0},
      {"third agrees with the first", {7, 5, 7}, 7, 3, 1},
      {"third agrees with the second", {5, 7, 7}, 7, 3, 1},
      {"last allowed reading agrees", {1, 2, 3, 4, 5, 6, 3}, 3, 7, 5},
      {"seven readings, no two alike", {1, 2, 3, 4, 5, 6, 7, 7}, std::nullopt, 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadVerification verification{true};
    ReadingSource source{c.readings};
    EXPECT_EQ(verification.readValue([&] { return source(); }), c.value);
    EXPECT_EQ(source.taken, c.taken);
    EXPECT_EQ(verification.rereads, c.rereads);
  }
}

TEST(ReadVerification, OffReadsOnceAndTakesWhatComes) {
  ReadVerification verification;
  ReadingSource source{{7, 5}};
  EXPECT_EQ(verification.readValue([&] { return source(); }), 7u);
  EXPECT_EQ(source.taken, 1u);
}

TEST(ReadVerification, RereadsAddUpOverAJob) {
  ReadVerification verification{true};
  ReadingSource source{{1, 2, 1, 3, 3, 4, 5, 4}};
  for (uint32_t wanted : {1u, 3u, 4u})
    EXPECT_EQ(verification.readValue([&] { return source(); }), wanted);
  EXPECT_EQ(verification.rereads, 2u);
  EXPECT_EQ(verification.summaryLine("WORD"),
            "VERIFIED READ - EVERY WORD READ TWICE, 2 RE-READ(S)");
}

}  // namespace

}  // namespace quorix
