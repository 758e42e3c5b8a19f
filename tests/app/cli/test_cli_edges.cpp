// SPDX-License-Identifier: GPL-2.0-or-later
// quorix-cli at its edges, tried as a new user would: missing or wrong
// arguments, a stopped guard, an untrustworthy link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "CliProgramFixture.h"

namespace quorix {
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST_F(CliProgram, RefusedBeforeAnythingRuns) {
  writeFile(dir / "plain-file", "x");
  struct Case {
    const char* arguments;
    const char* says;
  };
  const Case cases[] = {
      {"", "no command given"},
      {"RFW", "--firmware-out"},
      {"--files-dir plain-file VERSION", "not a folder"},
      {"--files-dir no-such-folder VERSION", "not a folder"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.arguments, false);
    EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.arguments;
    EXPECT_THAT(r.out, Not(HasSubstr("QUORIX GUARD STARTING"))) << c.arguments;
  }
}

TEST_F(CliProgram, VersionOption) {
  const Result r = run("--version", false);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_THAT(r.out, testing::StartsWith("quorix-cli 3."));
}

// A full stop in the files folder's path never moves the temporary image out
// of it.
TEST_F(CliProgram, TemporaryImageStaysInTheFilesFolder) {
  fs::create_directories(dir / "my.dir" / "sub");
  const Result r = run("--plain --files-dir my.dir/sub --firmware-out o.bin RFW", false);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(dir / "my.dir" / "sub" / "quorix-cli.LRF"));
  EXPECT_FALSE(fs::exists(dir / "my.LRF"));
}

TEST_F(CliProgram, CommandsAfterAStoppedGuardAreNamedAsNotRun) {
  const Result r = run("--plain EXIT VERSION 'DIAG;param=3'");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Not run (the guard has stopped): VERSION\n"
                               "Not run (the guard has stopped): DIAG\n"));
  EXPECT_EQ(run("--plain EXIT").exitCode, 0);
}

TEST_F(CliProgram, UnknownDiagnosticFunctionEndsAsAFailure) {
  const Result r = run("--plain 'DIAG;param=25'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out, testing::EndsWith("DIAG 25 is no diagnostic function (they are 1 to 24): "
                                       "nothing was done\n"));
}

// One stuck data line garbles every byte the box returns: the signature
// cannot be recognised, so nothing is erased.
TEST_F(CliProgram, NoWriteThroughALinkThatCannotBeTrusted) {
  ASSERT_EQ(run("--plain --port 'sim:flash=whole.bin' --firmware-out whole.bin RFW").exitCode, 0);
  const std::string flash = readFile(dir / "whole.bin");
  ASSERT_EQ(flash.size(), 0x200000u);
  writeFile(dir / "program.bin", randomBytes(flash.size(), 3));

  const Result r =
      run("--plain --port 'sim:flip=01,flash=whole.bin' --firmware-in program.bin WFW");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("WFW refused: the flash chip was not recognised"));
  EXPECT_THAT(r.out, Not(HasSubstr("ERASE")));
  EXPECT_EQ(readFile(dir / "whole.bin"), flash);
}

TEST_F(CliProgram, ProgrammingReadsTheSignatureOnceFirst) {
  const Result r = run("--plain --firmware-out f.bin --firmware-in f.bin RFW PFW PFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(
      r.out,
      HasSubstr("Reading the flash signature first: RFW needs a recognised chip\nSIGNATURE\n"));
  EXPECT_EQ(r.out.find("\nSIGNATURE\n"), r.out.rfind("\nSIGNATURE\n"));
}

// The trace was asked for to find a fault: one that could not be written
// makes the run fail. The full device is made here, never taken from /dev.
TEST_F(CliProgram, UnwritableTraceFailsTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  ASSERT_EQ(mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  const Result r = run("--plain --trace-port full VERSION SIGNATURE");
  EXPECT_NE(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("full"));
}

// Saving the EEPROM never destroys what stood at the path: a device stays a
// device and its failed write fails the job; a link stays a link and its
// target gets the bytes.
TEST_F(CliProgram, EepromSaveKeepsDevicesAndLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  writeFile(dir / "E.bin", randomBytes(2048, 5));
  ASSERT_EQ(mknod((dir / "D").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  const Result device = run("--plain --port 'sim:eeprom=E.bin' --eeprom-out D EEREAD");
  EXPECT_NE(device.exitCode, 0) << device.out;
  EXPECT_THAT(device.out, HasSubstr("EESaveToFile - D - ERROR"));
  EXPECT_TRUE(fs::is_character_file(dir / "D"));

  fs::create_symlink("T", dir / "L");
  const Result link = run("--plain --port 'sim:eeprom=E.bin' --eeprom-out L EEREAD");
  EXPECT_EQ(link.exitCode, 0) << link.out;
  EXPECT_TRUE(fs::is_symlink(dir / "L"));
  EXPECT_EQ(readFile(dir / "T"), readFile(dir / "E.bin"));
}

}  // namespace

}  // namespace quorix
