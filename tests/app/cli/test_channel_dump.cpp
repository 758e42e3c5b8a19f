// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "ChannelTables.h"
#include "HexText.h"
#include "TestImages.h"

namespace quorix {

namespace {

// Each test writes its image to one temporary file named after the process id, which TearDown
// deletes.
class ChannelDumpTest : public ::testing::Test {
protected:
  void TearDown() override { std::filesystem::remove(path_); }

  std::string write(const TestImage& image) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.bytes.data()),
               static_cast<std::streamsize>(image.bytes.size()));
    return path_.string();
  }

  // Both streams are cleared first, so a test that dumps twice sees only the last run's output.
  int dump(const TestImage& image, NumberMode mode = NumberMode::Decimal) {
    out_.str("");
    err_.str("");
    return dumpChannelTables(write(image), mode, out_, err_);
  }

  std::vector<std::string> outLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("channels-dump-" + std::to_string(::getpid()) + ".bin");
  std::ostringstream out_, err_;
};

// The image holds transponders at 0x10000 and channel tables at 0x20000 and 0x30000. The expected
// output has only ONE and TWO, from the later table, and each line is an eight-digit hex tag
// followed by the row text.
TEST_F(ChannelDumpTest, ListsTheLastChannelTableThenTheTransponders) {
  TestImage image;
  TransponderFields low;
  low.tuningFlags = 0x00;
  image.transponders(0x10000, {TransponderFields{}, low})
      .channels(0x20000, {ChannelFields{}})
      .channels(0x30000, {{.name = "ONE", .tpIndex = 2}, {.name = "TWO", .tpIndex = 255}});
  // The error stream is printed on failure, to show why the dump refused.
  ASSERT_EQ(dump(image), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  const std::vector<std::string> expected = {
      "00030044 ONE             ;1;0;0;1;  2;    1;  256;  257;    -;    -;  256;",
      "00000000 TWO             ;1;0;0;1;255;    1;  256;  257;    -;    -;  256;",
      "01010044    1;    11700.000;    1;    1;     1;     2;     2;     1;",
      "01010050    2;    10850.000;    1;    1;     1;     2;     2;     0;",
      "01000000  255;Empty Channel;    0;    0;     0;     0;     0;     0;",
  };
  EXPECT_EQ(outLines(), expected);
}

// Thousands of lines, far more than one write of the printer takes: every
// row arrives once, in the load's order, with its tag.
TEST_F(ChannelDumpTest, PrintsEveryRowOfALongTableInOrder) {
  std::vector<ChannelFields> channels;
  for (int i = 0; i < 3000; ++i)
    channels.push_back({.name = "CH" + std::to_string(i), .tpIndex = 1});
  const TestImage image = usualImage(channels, std::vector<TransponderFields>(40));
  ASSERT_EQ(dump(image, NumberMode::Hexadecimal), 0) << err_.str();
  // The expected lines come from loadChannelTables itself, so this checks that the printer loses,
  // repeats and reorders no rows, not the row text.
  const ChannelTables tables =
      loadChannelTables(std::span<const std::uint8_t>(image.bytes), NumberMode::Hexadecimal);
  std::vector<std::string> expected;
  for (const auto* rows : {&tables.channels, &tables.transponders})
    for (const TableRow& row : *rows) expected.push_back(hex8(row.tag) + " " + row.text);
  // The 3000 channels leave 41 rows from the 40 transponders.
  ASSERT_EQ(expected.size(), 3041u);
  EXPECT_EQ(outLines(), expected);
}

TEST_F(ChannelDumpTest, ReportsWarningsWithoutFailing) {
  std::vector<TransponderFields> transponders(2);
  transponders[0] = {.tid = 0, .nid = 0, .channels = 0};
  // The first transponder's zero tid, nid and channel count produce a warning on the error stream
  // while the exit code stays 0.
  ASSERT_EQ(dump(usualImage({{.tpIndex = 2}}, transponders)), 0);
  EXPECT_EQ(outLines().size(), 4u);
  EXPECT_NE(err_.str().find("TPT Interpreter failure detected."), std::string::npos);
}

// A transponder table with no channel table is not enough: the dump fails and prints nothing to
// the output stream.
TEST_F(ChannelDumpTest, MissingTablesFailWithTheMessage) {
  TestImage image;
  image.transponders(0x10000, {TransponderFields{}});
  EXPECT_NE(dump(image), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("No valid TCS or TPT Tables found !"), std::string::npos);
}

TEST_F(ChannelDumpTest, AMissingOrUnreadableFileIsAWrongArgument) {
  // Both a path that does not exist and a directory count as a wrong argument, with exit code 2
  // and the path named in the message.
  for (const char* path : {"/nonexistent/image.bin", "/"}) {
    std::ostringstream out, err;
    EXPECT_EQ(dumpChannelTables(path, NumberMode::Hexadecimal, out, err), 2) << path;
    EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
  }
}

}  // namespace

}  // namespace quorix
