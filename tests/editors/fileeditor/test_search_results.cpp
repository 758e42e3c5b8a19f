// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "SearchResults.h"

namespace quorix {

TEST(ResultNavigation, StepsThroughThreeMatches) {
  ResultNavigation navigation;
  // Two older lines, then three results and the status line.
  navigation.searchEnded(2, 6, 3);
  EXPECT_EQ(navigation.current(), 2);
  EXPECT_EQ(navigation.last(), 4);
  EXPECT_TRUE(navigation.canNext());
  EXPECT_FALSE(navigation.canPrevious());
  EXPECT_TRUE(navigation.next());
  EXPECT_TRUE(navigation.canPrevious());
  EXPECT_TRUE(navigation.next());
  EXPECT_EQ(navigation.current(), 4);
  EXPECT_FALSE(navigation.canNext());
  EXPECT_FALSE(navigation.next());
  EXPECT_TRUE(navigation.previous());
  EXPECT_EQ(navigation.current(), 3);

  // A search with zero results leaves no last result (-1), so stepping forward is off.
  navigation.searchEnded(6, 7, 0);
  EXPECT_EQ(navigation.last(), -1);
  EXPECT_FALSE(navigation.canNext());
  navigation.reset();
  EXPECT_EQ(navigation.current(), -1);
}

TEST(PatternHistory, RepeatsSwapWithTheFirstAndNewPatternsGoInFront) {
  std::vector<std::string> history;
  rememberPattern(history, "a");
  // A pattern already in front stays put and is not stored twice.
  rememberPattern(history, "a");
  EXPECT_EQ(history, (std::vector<std::string>{"a"}));
  rememberPattern(history, "b");
  rememberPattern(history, "c");
  EXPECT_EQ(history, (std::vector<std::string>{"c", "b", "a"}));
  rememberPattern(history, "a");  // the third entry swaps with the first
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ResultCollector, EmptiesTheListWhenFullAndKeepsCollecting) {
  ResultCollector collector(3, 5);  // room for two more lines
  for (std::uint32_t i = 0; i < 9; ++i) collector.add({"line", i});
  EXPECT_TRUE(collector.emptiedList());
  EXPECT_EQ(collector.timesFull(), 2u);
  ASSERT_EQ(collector.lines().size(), 2u);
  EXPECT_EQ(collector.lines()[0].number, 7u);
}

TEST(ResultLines, StatusLinesCarryNoOffset) {
  // The offset comes from the second hex column; the first column, 00081234, is not used.
  EXPECT_EQ(resultLineOffset(" 00081234   00001234   abc"), 0x1234u);
  EXPECT_EQ(resultLineOffset("COMPLETED OK - Found 2 matches."), std::nullopt);
  EXPECT_TRUE(isStatusLine("Integrity Check Done"));
  EXPECT_FALSE(isStatusLine(" 00000000   00000000   "));
}

}  // namespace quorix
