// SPDX-License-Identifier: GPL-2.0-or-later
// quorix-cli's reads that must not be believed blindly: verified reads over a
// noisy link, an EEPROM that is not there, and output files that cannot be
// written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliProgramFixture.h"

namespace quorix {
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The simulator's noise repeats exactly from run to run, so each case meets
// the same flipped bits every time.
TEST_F(CliProgram, VerifiedReadGivesTheFlashOrFails) {
  ASSERT_EQ(run("--plain --port 'sim:flash=F.bin' --firmware-out F.bin RFW").exitCode, 0);
  const std::string flash = readFile(dir / "F.bin");
  ASSERT_EQ(flash.size(), 0x200000u);

  const Result r =
      run("--plain --verify-read --port 'sim:noise=0.001,flash=F.bin' --firmware-out o.bin RFW");
  EXPECT_THAT(r.out, HasSubstr("VERIFIED READ - EVERY WORD READ TWICE, "));
  if (r.exitCode == 0) {
    EXPECT_EQ(readFile(dir / "o.bin"), flash);
  } else {
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.out, HasSubstr("*** VERIFIED READ ERROR: FLASH AREA "));
  }

  // ENABLEPGM vouches for the chip (the guard command that turns the window's
  // programming controls on): the signature alone would refuse this link.
  const Result hopeless = run(
      "--plain --verify-read --port 'sim:noise=1,flash=F.bin' --firmware-out n.bin ENABLEPGM RFW");
  EXPECT_EQ(hopeless.exitCode, 1) << hopeless.out;
  EXPECT_THAT(hopeless.out, HasSubstr("*** VERIFIED READ ERROR: FLASH AREA 0 OFFSET "));
  EXPECT_THAT(hopeless.out, Not(HasSubstr("completed successful")));
  EXPECT_FALSE(fs::exists(dir / "n.bin"));
  EXPECT_EQ(readFile(dir / "F.bin"), flash);
}

TEST_F(CliProgram, HelpTellsWhatVerifiedReadsCost) {
  const Result r = run("--help", false);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_THAT(r.out, HasSubstr("--verify-read"));
  EXPECT_THAT(r.out, HasSubstr("Doubles the"));
}

// No EEPROM on the bus: hardware type 1's bit-level read once saved 2048 bytes
// of FF; now both read paths fail and write no file.
TEST_F(CliProgram, AbsentEepromIsNeverReadAsAFullOne) {
  const std::pair<const char*, const char*> receivers[] = {{"sim:eeprom-absent", "0"},
                                                           {"sim:type=1,eeprom-absent", "1"}};
  for (const auto& [port, type] : receivers) {
    SCOPED_TRACE(port);
    const Result r = run(std::string("--plain --port '") + port +
                         "' --eeprom-out e.bin 'SETHARDWARE;param=" + type + "' EEREAD");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("EEPROM READ ERROR (0EE1E002) @ 0"));
    EXPECT_THAT(r.out, Not(HasSubstr("EEPROM READ - OK")));
    EXPECT_FALSE(fs::exists(dir / "e.bin"));
  }
}

// Polling an EEPROM that never acknowledges ends by itself and blames the
// EEPROM, not the interface.
TEST_F(CliProgram, AbsentEepromEndsTheWriteWithoutABrokenLink) {
  writeFile(dir / "w.bin", randomBytes(2048, 5));
  // Without a backup: the read before it would fail first.
  const Result r = run("--plain --no-backup --port 'sim:eeprom-absent' --eeprom-in w.bin EEWRITE");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Error writing configuration EEprom."));
  EXPECT_THAT(r.out, HasSubstr("EEPROM DOES NOT ANSWER AT ADDRESS 0000"));
  EXPECT_THAT(r.out, Not(HasSubstr("broken")));
}

TEST_F(CliProgram, UnwritableFirmwareOutputSaysWhy) {
  fs::create_directory(dir / "folder");
  struct Case {
    const char* output;
    const char* reason;
  };
  for (const Case& c :
       {Case{"missing/o.bin", "No such file or directory"}, Case{"folder", "Is a directory"}}) {
    SCOPED_TRACE(c.output);
    const Result r =
        run(std::string("--plain --areas PGM,SKIP,SKIP --firmware-out ") + c.output + " RFW");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Can not write firmware to disk. Disk full, write protected ?\n"));
    EXPECT_THAT(r.out, HasSubstr("The system's reason: " + std::string(c.reason) + "\n"));
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

}  // namespace

}  // namespace quorix
