// SPDX-License-Identifier: GPL-2.0-or-later
// quorix-cli's channel CSV tools, run as a user would: the round trip a
// technician makes from an image through a spreadsheet back to the receiver.
#include <regex>

#include "CliProgramFixture.h"
#include "DemoImage.h"

namespace quorix {

namespace {

class ChannelCsvCli : public CliProgram {
protected:
  // Every test starts from a 2 MiB demo flash image for hardware type 0, written as demo.bin and
  // kept in demo_ so results can be compared byte by byte.
  void SetUp() override {
    CliProgram::SetUp();
    const std::vector<uint8_t> demo = DemoImage::flashImage(0, 2 * 1024 * 1024);
    demo_.assign(demo.begin(), demo.end());
    writeFile(dir / "demo.bin", demo_);
  }

  std::string demo_;
};

}  // namespace

TEST_F(ChannelCsvCli, AnEditedCsvReachesTheReceiverAsAnUpdateOfTheChannelTableAreaAlone) {
  Result exported = run("--export-channels demo.bin list.csv");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // An export writes the transponders next to the channel list, under the list's name with
  // -transponders added.
  ASSERT_TRUE(fs::exists(dir / "list-transponders.csv"));
  Result same = run("--apply-channels demo.bin list.csv same.bin");
  ASSERT_EQ(same.exitCode, 0) << same.err;
  EXPECT_TRUE(readFile(dir / "same.bin") == demo_) << "an unchanged CSV gives the image back";

  const std::string csv = readFile(dir / "list.csv");
  // The match is anchored after a newline, so only the row whose item cell is 2 gets its name cell
  // replaced.
  writeFile(dir / "edited.csv", std::regex_replace(csv, std::regex("\n2,[^,]*,"), "\n2,Renamed,"));
  Result applied = run("--apply-channels demo.bin edited.csv out.bin");
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_NE(applied.out.find("1 channels changed"), std::string::npos) << applied.out;

  // The preview runs PFW against a simulated receiver whose flash is demo.bin and collects the
  // number of each area reported as needing an update.
  Result preview = run("--plain --port sim:flash=demo.bin --firmware-in out.bin PFW");
  ASSERT_EQ(preview.exitCode, 0) << preview.err;
  const std::regex needsUpdate("Area +(\\d+): needs update");
  std::vector<std::string> needing;
  for (auto it = std::sregex_iterator(preview.out.begin(), preview.out.end(), needsUpdate);
       it != std::sregex_iterator(); ++it)
    needing.push_back((*it)[1]);
  // Area 4 (0x20000 to 0x3FFFF) holds the demo firmware's channel table.
  EXPECT_EQ(needing, std::vector<std::string>{"4"}) << preview.out;
}

// What a spreadsheet in a language with a decimal comma saves: ";" between
// the cells, CRLF line ends, the byte order mark kept.
TEST_F(ChannelCsvCli, ASemicolonCsvGoesBothWays) {
  Result exported = run("--export-channels demo.bin list.csv --csv-separator ';'");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const std::string csv = readFile(dir / "list.csv");
  // An rfind at position 0 returning 0 means the file starts with the byte order mark and the
  // semicolon header.
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFitem;name;favorite;", 0), 0u) << csv.substr(0, 40);
  EXPECT_EQ(readFile(dir / "list-transponders.csv").rfind("\xEF\xBB\xBFitem;frequency_mhz;", 0), 0u);
  // Every line end is turned into CRLF, as a spreadsheet saves it; applying the result must still
  // give the untouched image.
  writeFile(dir / "saved.csv", std::regex_replace(csv, std::regex("\n"), "\r\n"));
  Result same = run("--apply-channels demo.bin saved.csv same.bin");
  ASSERT_EQ(same.exitCode, 0) << same.err;
  EXPECT_TRUE(readFile(dir / "same.bin") == demo_);
  // A separator other than the accepted ones is a wrong argument, exit code 2.
  EXPECT_EQ(run("--export-channels demo.bin tab.csv --csv-separator x").exitCode, 2);
}

TEST_F(ChannelCsvCli, RefusalsWriteNothingAndExitAsTheOtherFileTools) {
  ASSERT_EQ(run("--export-channels demo.bin list.csv").exitCode, 0);
  std::string csv = readFile(dir / "list.csv");
  std::size_t line7 = 0;
  // Skipping six newlines puts line7 at the start of the seventh line, which is replaced by a row
  // whose eighth cell, vpid, holds 70000.
  for (int i = 0; i < 6; ++i) line7 = csv.find('\n', line7) + 1;
  csv.replace(line7, csv.find('\n', line7) - line7, "6,X,0,0,1,1,1,70000,1,1,1,1");
  writeFile(dir / "bad.csv", csv);
  // A 256 KiB file of 0xFF bytes holds no channel or transponder tables.
  writeFile(dir / "blank.bin", std::string(0x40000, '\xFF'));

  struct Case {
    const char* arguments;
    int exitCode;
    const char* message;
  };
  // Bad file content exits with 1, while unreadable files and missing arguments exit with 2, as
  // the other file tools do.
  const Case cases[] = {
      {"--apply-channels demo.bin bad.csv out.bin", 1, "Line 7, column 8 (vpid)"},
      {"--apply-channels demo.bin missing.csv out.bin", 2, "cannot read missing.csv"},
      {"--apply-channels missing.bin list.csv out.bin", 2, "Cannot open missing.bin"},
      {"--export-channels blank.bin out.csv", 1, "No valid TCS or TPT Tables found !"},
      {"--export-channels demo.bin", 2, "--export-channels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // No case may leave a partial output file behind.
    EXPECT_FALSE(fs::exists(dir / "out.bin"));
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
  }
}

}  // namespace quorix
