// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the quorix-cli binary as a user would and checks its output and files.
#include <gmock/gmock.h>

#include <gtest/gtest.h>
#include <cstdio>
#include <vector>

#include "CliProgramFixture.h"

namespace quorix {
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Counts overlapping hits too, because each search restarts one byte after the previous hit: "aa"
// is found twice in "aaa".
size_t occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The reply to VERSION comes on its own line right after the echoed command name, with no stamp
// because of --plain.
TEST_F(CliProgram, AnswersVersionWithPlainLines) {
  const Result r = run("--plain VERSION");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("\nVERSION\n3.00 BUILD 020411 / DEBUG EXTENSION 020416\n"));
}

// DEADLOCK does not finish by itself; the STOP queued after it aborts it, the run exits 1, and the
// output must end with exactly these abort lines.
TEST_F(CliProgram, StopBreaksTheRunningCommand) {
  const Result r = run("--plain DEADLOCK STOP");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out, testing::EndsWith(
                         "DEADLOCK TEST\nABORT DEADLOCK\n"
                         "JobFinished: Job aborted and Quorix guard ready to start new job !\n"
                         "Operation aborted.\n"));
}

// The four argument lists hold an unsupported number mode, an option without its file, an unknown
// option and an unknown area keyword; each must exit 2 and print a reason on stderr.
TEST_F(CliProgram, EveryBadOptionExitsWithTwo) {
  for (const char* arguments : {"--number-mode oct --dump-channels x.bin", "--dump-channels",
                                "--no-such-option VERSION", "--areas PGM,NOPE VERSION"}) {
    const Result r = run(arguments);
    EXPECT_EQ(r.exitCode, 2) << arguments << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << arguments;
  }
}

// Without --plain every line is prefixed with a date of digit groups 2-2-4 and a time hh:mm:ss
// before the text.
TEST_F(CliProgram, StampsLinesUnlessPlain) {
  const Result r = run("VERSION");
  EXPECT_THAT(r.out, testing::ContainsRegex(
                         "[0-9]{2}-[0-9]{2}-[0-9]{4} @ [0-9]{2}:[0-9]{2}:[0-9]{2} - VERSION"));
}

// Command names are case-sensitive, so rfw is unknown and exits 1; a field that does not parse
// (param=one) exits 2 before any command runs, so even the VERSION ahead of it is not echoed.
TEST_F(CliProgram, UnknownCommandFailsAndBadFieldRunsNothing) {
  const Result unknown = run("--plain rfw");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.out, HasSubstr("ERROR - UNKNOWN COMMAND SEND \"rfw\""));

  const Result bad = run("--plain VERSION 'SETHARDWARE;param=one'");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_THAT(bad.err, HasSubstr("param=one"));
  EXPECT_THAT(bad.out, Not(HasSubstr("VERSION")));
}

TEST_F(CliProgram, SetsHardwareAndReadsTheSignature) {
  const Result r = run("--plain 'SETHARDWARE;param=0' SIGNATURE");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Set hardware type: 0"));
  EXPECT_THAT(r.out, HasSubstr("EMI Initialization OK"));
  EXPECT_THAT(r.out, HasSubstr("SignatureResult: AMD: AM29LV800BB (recognised)"));
}

// 0x200000 bytes is the whole 2 MiB flash; seed 7 gives a repeatable image that the read must copy
// byte for byte.
TEST_F(CliProgram, ReadsTheFirmwareIntoAnExactCopy) {
  const std::string flash = randomBytes(0x200000, 7);
  writeFile(dir / "F.bin", flash);
  const Result r = run("--plain --port 'sim:flash=F.bin' --firmware-out out.bin RFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Read Firmware function completed successful."));
  EXPECT_TRUE(readFile(dir / "out.bin") == flash) << "out.bin differs from the flash";
}

// Programs only areas 1 and 2 through unlock bypass and checks that everything from 0x10000 on
// keeps the old flash.
TEST_F(CliProgram, FastProgramWritesThroughUnlockBypassAndSaysSo) {
  const std::string flash = randomBytes(0x200000, 8), wanted = randomBytes(0x200000, 9);
  writeFile(dir / "F.bin", flash);
  writeFile(dir / "P.bin", wanted);
  std::string areas = "SKIP,PGM,PGM";  // 0x8000 to 0x10000
  // Fills the list up to 19 entries, one per area, all after area 2 skipped.
  for (int i = 3; i < 19; ++i) areas += ",SKIP";
  const Result r = run("--plain --fast-program --port 'sim:flash=F.bin' --areas " + areas +
                       " --firmware-in P.bin WFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("FAST PROGRAMMING WITH UNLOCK BYPASS ON AMD AM29LV800BB\n"));
  EXPECT_THAT(r.out, HasSubstr("\"Write Firmware\" function completed successful."));
  const std::string after = readFile(dir / "F.bin");
  EXPECT_TRUE(after.substr(0x8000, 0x8000) == wanted.substr(0x8000, 0x8000));
  EXPECT_TRUE(after.substr(0x10000) == flash.substr(0x10000)) << "SKIP areas stay";
}

// RFW caches what it read of area 0, so the PFW after it reads area 0 no more; a SETHARDWARE
// between them drops that cache and the preview reads area 0 again.
TEST_F(CliProgram, ReceiverSelectionDropsWhatTheGuardKnewOfTheAreas) {
  std::string onlyArea0 = "PGM";
  for (int i = 1; i < 19; ++i) onlyArea0 += ",SKIP";
  // Counts the verbose per-area read lines; the area number is padded to two characters, hence the
  // two spaces.
  auto readsOfArea0 = [](const std::string& out) { return occurrences(out, "Area  0: read OK"); };
  Result r = run("--plain --verbose --areas " + onlyArea0 +
                 " --firmware-out f.bin --firmware-in f.bin RFW PFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(readsOfArea0(r.out), 1u) << "the preview trusts what the read just cached";
  r = run("--plain --verbose --areas " + onlyArea0 +
          " --firmware-out f.bin --firmware-in f.bin RFW 'SETHARDWARE;param=0' PFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(readsOfArea0(r.out), 2u) << "after a receiver selection the area is read again";
}

// Without --verbose every area, identification and result is said once: by
// the guard's line, or by the notification or area event when it adds news.
TEST_F(CliProgram, QuietRunsSayEachThingOnceAndVerboseSaysEverything) {
  Result r = run("--plain --firmware-out F RFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  for (int area = 0; area < 19; ++area) {
    char line[40];
    // %2d pads the area number, so area 0 is matched as "AREA  0 - Range", and each of the 19
    // areas must be named exactly once.
    std::snprintf(line, sizeof line, "AREA %2d - Range", area);
    EXPECT_EQ(occurrences(r.out, line), 1u) << line << "\n" << r.out;
  }
  EXPECT_EQ(occurrences(r.out, "DEMO FIRMWARE V2.07"), 1u) << r.out;
  EXPECT_EQ(occurrences(r.out, "Read Firmware function completed successful."), 1u) << r.out;
  EXPECT_THAT(r.out, Not(HasSubstr("Area  0:")));

  // A preview says which area differs, not which ones agree.
  std::string changed = readFile(dir / "F");
  // Inverting the byte at 0x30000 changes only area 4, so the preview must print one "Area " line,
  // the one saying area 4 needs an update.
  changed[0x30000] ^= 0xFF;
  writeFile(dir / "G", changed);
  r = run("--plain --firmware-in G PFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Area  4: needs update\n"));
  EXPECT_EQ(occurrences(r.out, "Area "), 1u) << r.out;
  EXPECT_THAT(r.out, HasSubstr("SignatureResult: AMD: AM29LV800BB (recognised)"));

  // Quiet mode hides the loopback progress lines but still shows the confirmation request, which
  // --yes answers.
  r = run("--plain --yes 'DIAG;param=22;address=1;value=0'");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("LoopbackProgress")));
  EXPECT_THAT(r.out, HasSubstr("LoopbackConfirm:"));

  r = run("--plain --verbose --firmware-out F RFW");
  // With --verbose every one of the 19 areas reports its read, and the notifications carry their
  // own names (FirmwareId, JobFinished).
  EXPECT_EQ(occurrences(r.out, ": read OK"), 19u) << r.out;
  EXPECT_THAT(r.out, HasSubstr("FirmwareId: DSX6071/6072 DEMO FIRMWARE"));
  EXPECT_THAT(r.out, HasSubstr("JobFinished: Read Firmware function completed successful."));
}

// Reads a 2048-byte EEPROM into r.bin, writes another image into it, then erases it; an erased
// EEPROM holds 0xFF in every byte.
TEST_F(CliProgram, ReadsWritesAndErasesTheEeprom) {
  const std::string eeprom = randomBytes(2048, 11);
  writeFile(dir / "E.bin", eeprom);
  Result r = run("--plain --port 'sim:eeprom=E.bin' --eeprom-out r.bin EEREAD");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("EEPROM READ - OK\n"));
  EXPECT_THAT(r.out, HasSubstr("EESaveToFile - r.bin - OK\n"));
  EXPECT_TRUE(readFile(dir / "r.bin") == eeprom);

  const std::string wanted = randomBytes(2048, 12);
  writeFile(dir / "w.bin", wanted);
  r = run("--plain --port 'sim:eeprom=E.bin' --eeprom-in w.bin EEWRITE");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("EEPROM WRITE - OK"));
  EXPECT_TRUE(readFile(dir / "E.bin") == wanted);

  r = run("--plain --port 'sim:eeprom=E.bin' EEERASE");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(readFile(dir / "E.bin") == std::string(2048, '\xFF'));
}

// The port comes first; a write leaves the bytes it erases in backups/ of
// the files folder and names the file; the backup cannot be written as
// firmware, --restore puts the flash back as it was, --list-backups shows
// it; --no-backup leaves none.
TEST_F(CliProgram, FirmwareWriteLeavesABackupThatOnlyRestoreWritesUnlessToldNot) {
  const std::string flash = randomBytes(0x200000, 3);
  std::string wanted = flash;
  // Offsets 0x40000 to 0x60000 are area 5; each byte gets the low eight bits of its offset, so the
  // new content differs from the random old one.
  for (size_t o = 0x40000; o < 0x60000; ++o) wanted[o] = static_cast<char>(o);  // area 5
  writeFile(dir / "F.bin", flash);
  writeFile(dir / "N.bin", wanted);
  Result r = run("--plain --port sim:flash=F.bin --firmware-in N.bin WFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // rfind at position 0 only finds the port line if the output starts with it.
  EXPECT_EQ(r.out.rfind("Port: Simulator (flash=F.bin)\n", 0), 0u) << r.out;
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(dir / "backups"))
    if (entry.path().extension() == ".bin") backups.push_back(entry.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_THAT(r.out, HasSubstr("BACKUP OF FLASH AREAS 5 -"));
  EXPECT_THAT(r.out, HasSubstr(backups.front().filename().string()));
  EXPECT_TRUE(readFile(dir / "F.bin") == wanted);
  const std::string backup = backups.front().filename().string();
  EXPECT_THAT(backup, HasSubstr("_DSX6071-6072_flash-areas_AM29LV800BB"));

  // The copy has a name unlike a backup's, so refusing it as firmware and restoring it must both
  // rest on the file's content.
  fs::copy_file(backups.front(), dir / "renamed.bin");
  r = run("--plain --port sim:flash=F.bin --firmware-in renamed.bin WFW");
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("this is a backup: use Restore backup"));
  EXPECT_TRUE(readFile(dir / "F.bin") == wanted);

  r = run("--list-backups");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("DSX6071/6072  AM29LV800BB  -  flash areas 5  131072 bytes  " + backup));

  r = run("--plain --port sim:flash=F.bin --restore renamed.bin");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Restore backup function completed successful."));
  EXPECT_TRUE(readFile(dir / "F.bin") == flash);

  // On a receiver of another kind nothing is written and the run fails.
  const std::string dsi = randomBytes(0x100000, 4);
  writeFile(dir / "D.bin", dsi);
  // A DSI receiver with a 0x100000-byte flash is another kind than the one the backup came from:
  // the restore must write nothing, leave D.bin unchanged and exit 1.
  r = run("--plain --port sim:receiver=dsi,flash=D.bin --restore renamed.bin");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Restore backup refused, nothing was written."));
  EXPECT_TRUE(readFile(dir / "D.bin") == dsi);

  // Deleting backups/ lets --no-backup be checked by the folder not coming back after a successful
  // write.
  fs::remove_all(dir / "backups");
  writeFile(dir / "F.bin", flash);
  r = run("--plain --no-backup --port sim:flash=F.bin --firmware-in N.bin WFW");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(fs::exists(dir / "backups"));
  EXPECT_TRUE(readFile(dir / "F.bin") == wanted);
}

TEST_F(CliProgram, LoopbackDataTestWithConfirmation) {
  Result r = run("--plain --yes 'DIAG;param=22;address=1;value=0'");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Loopback DATA-test succeeded."));

  // Without a terminal to ask and without --yes the test is refused: exit 1 and no success line.
  r = run("--plain 'DIAG;param=22;address=1;value=0'");  // no terminal, no --yes: refused
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out, Not(HasSubstr("succeeded")));
}

// The firmware saved by RFW is the input; the dump must print without errors and contain a line
// that starts with eight uppercase hex digits and a space.
TEST_F(CliProgram, DumpsTheChannelsOfTheDemoFirmware) {
  Result r = run("--plain --firmware-out demo.bin RFW");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  r = run("--dump-channels demo.bin");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_THAT(r.out, testing::ContainsRegex("^[0-9A-F]{8} "));
}

TEST_F(CliProgram, TracesEveryPortAccess) {
  const Result r = run("--plain --trace-port trace.txt VERSION QUORIX");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("TORVEK (REV B) QUORIX INTERFACE CONNECTED"));
  const std::string trace = readFile(dir / "trace.txt");
  EXPECT_THAT(trace, testing::ContainsRegex("^[IO] 037[89A] [0-9A-F]{2}\n"));
}

}  // namespace

}  // namespace quorix
