// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "Logbook.h"

namespace quorix {
namespace {

// Binary mode keeps the carriage returns that the logbook writes.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogbookTest : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorix-logbook-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  // The folder and its contents are removed through the shell with rm -rf.
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }
  std::string folder_;
};

// The second call appends rather than overwrites, and every line, the last included, ends in CRLF.
TEST_F(LogbookTest, AppendsEachLineWithCarriageReturnAndLineFeed) {
  const std::string path = folder_ + "/quorix.LOG";
  ASSERT_TRUE(appendToLogbook(path, {"first", "second"}));
  ASSERT_TRUE(appendToLogbook(path, {"third"}));
  EXPECT_EQ(readAll(path), "first\r\nsecond\r\nthird\r\n");
}

// A directory already at the log path makes appendToLogbook return false.
TEST_F(LogbookTest, AFolderInTheWayIsAFailure) {
  const std::string path = folder_ + "/quorix.LOG";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_FALSE(appendToLogbook(path, {"line"}));
}

// The path is cut after its last '.', so /opt/quorix/quorix.LOG shows as /opt/quorix/quorix. in
// the message.
TEST(LogbookText, ErrorNamesTheProgramPathUpToItsLastFullStop) {
  EXPECT_EQ(logbookErrorText("/opt/quorix/quorix.LOG"),
            "Error writing Quorix Guard logbook. (/opt/quorix/quorix.) !");
}

// The stamp is two digits, two digits and four digits joined by '-', then " @ " and an hh:mm:ss
// time, then " - " and the text.
TEST(LogbookText, ConsoleLinesCarryTheTimeStamp) {
  EXPECT_TRUE(std::regex_match(stampedConsoleLine("VERSION"),
                               std::regex(R"(\d\d-\d\d-\d{4} @ \d\d:\d\d:\d\d - VERSION)")));
}

}  // namespace
}  // namespace quorix
