// SPDX-License-Identifier: GPL-2.0-or-later
// quorix-cli when things go wrong around a job: a faulty EEPROM bus, a full
// disk, a read-only file, a signal, a protected area, an empty file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "BackupFile.h"
#include "CliProgramFixture.h"

namespace quorix {
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr size_t kFlashSize = 2 * 1024 * 1024;
constexpr size_t kArea3 = 0x10000;

class CliFaults : public CliProgram {
protected:
  // The simulated receiver's flash, saved into flash.bin by a first run.
  std::string demoFlash() {
    const Result r = run("--plain --port sim:flash=flash.bin SIGNATURE");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return readFile(dir / "flash.bin");
  }
};

// A stuck data line or a garbling link must end each EEPROM job through one
// of its bounded bus waits, which names itself in the error code (E001: the
// data line stayed low, E006: the controller never finished a frame), never in
// a wait without end: a hang here is left to CTest's per-test timeout.
TEST_F(CliFaults, EveryEepromJobOnAFaultyBusEndsInFailure) {
  writeFile(dir / "ee-in.bin", randomBytes(2048, 7));
  struct Fault {
    const char* option;
    const char* endingWait;
  };
  for (const char* type : {"0", "1"}) {
    for (const Fault fault : {Fault{"bus-stuck", "E001)"}, Fault{"flip=01", "E006)"}}) {
      for (const char* job : {"EEREAD", "EEWRITE", "EEERASE"}) {
        SCOPED_TRACE(std::string("type=") + type + " " + fault.option + " " + job);
        writeFile(dir / "ee-out.bin", "old");
        // flip=01 garbles the flash signature too, so ENABLEPGM vouches for the
        // receiver: without it the job would be refused before the EEPROM bus.
        const Result r = run(
            std::string("--plain --port sim:eeprom=ee-sim.bin,type=") + type + "," + fault.option +
            " --eeprom-out ee-out.bin --eeprom-in ee-in.bin 'SETHARDWARE;param=" + type +
            "' ENABLEPGM " + job);
        // A bit-level read ignores the bit flip=01 garbles, and reads right.
        if (std::string(type) == "1" && fault.option == std::string("flip=01") &&
            job == std::string("EEREAD")) {
          EXPECT_EQ(r.exitCode, 0) << r.out;
          EXPECT_EQ(readFile(dir / "ee-out.bin"), readFile(dir / "ee-sim.bin"));
          continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr(fault.endingWait));
        for (const char* success : {"EEPROM READ - OK", "EEPROM WRITE - OK", "EEPROM ERASE - OK"})
          EXPECT_THAT(r.out, Not(HasSubstr(success)));
        EXPECT_THAT(r.out, Not(HasSubstr("succeeded")));
        EXPECT_EQ(readFile(dir / "ee-out.bin"), "old");
      }
    }
  }
}

// Every page is read back before the next: under noise the EEPROM ends up
// holding exactly the file, or the job fails naming the first page that
// did not verify, with every page before it right.
TEST_F(CliFaults, EepromWriteUnderNoiseIsExactOrStopsAtAPageThatDoesNotVerify) {
  const std::string file = randomBytes(2048, 11);
  writeFile(dir / "ee-in.bin", file);
  for (const char* type : {"0", "1"}) {
    for (const char* noise : {"0.001", "0.01"}) {
      for (const char* job : {"EEWRITE", "EEERASE"}) {
        SCOPED_TRACE(std::string("type=") + type + " noise=" + noise + " " + job);
        fs::remove(dir / "ee-sim.bin");
        const Result r = run(std::string("--plain --port sim:eeprom=ee-sim.bin,type=") + type +
                             ",noise=" + noise +
                             " --eeprom-in ee-in.bin 'SETHARDWARE;param=" + type + "' " + job);
        const std::string wanted = job == std::string("EEWRITE") ? file : std::string(2048, '\xFF');
        const std::string eeprom = readFile(dir / "ee-sim.bin");
        if (r.exitCode == 0) {
          EXPECT_EQ(eeprom, wanted);
          continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.out;
        const size_t at = r.out.find("EEPROM PAGE AT ADDRESS ");
        ASSERT_NE(at, std::string::npos) << r.out;
        const size_t page = std::stoul(r.out.substr(at + 23, 4), nullptr, 16);
        EXPECT_EQ(eeprom.substr(0, page), wanted.substr(0, page));
      }
    }
  }
}

// The old backup stays byte for byte when the new read cannot be saved.
TEST_F(CliFaults, FirmwareReadOntoAFullDiskKeepsTheOldFile) {
  fs::create_directories(dir / "small");
  if (::mount("tmpfs", (dir / "small").c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no small file system to fill (mounting needs root)";
  const std::string old = randomBytes(600000, 3);
  writeFile(dir / "small" / "backup.bin", old);
  const Result r = run("--plain --firmware-out small/backup.bin RFW");
  const std::string after = readFile(dir / "small" / "backup.bin");
  const bool entriesLeft = std::distance(fs::directory_iterator(dir / "small"), {}) != 1;
  ::umount((dir / "small").c_str());

  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Can not write firmware to disk. Disk full, write protected ?"));
  EXPECT_THAT(r.out, HasSubstr("The system's reason: No space left on device"));
  EXPECT_TRUE(after == old) << "the old file was changed";
  EXPECT_FALSE(entriesLeft) << "a temporary file was left behind";
}

TEST_F(CliFaults, ReadOnlyFileIsNeverReplaced) {
  writeFile(dir / "config.bin", "keep");
  fs::permissions(dir / "config.bin",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Result r = run("--plain --eeprom-out config.bin EEREAD");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("The system's reason: Permission denied"));
  EXPECT_EQ(readFile(dir / "config.bin"), "keep");
}

// The technician must learn that the flash does not hold the file.
TEST_F(CliFaults, WriteThatLeavesAProtectedAreaDifferentFails) {
  std::string file = demoFlash();
  for (size_t o = kArea3 + 0x100; o < kArea3 + 0x140; ++o) file[o] ^= 0x5A;
  writeFile(dir / "program.bin", file);
  const Result r =
      run("--plain --port sim:flash=flash.bin,protect=3 --firmware-in program.bin WFW");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("area 3 is write-protected and was not updated"));
  EXPECT_THAT(r.out, HasSubstr("still differs from the programming file in write-protected "
                               "area(s) 3\n"));
}

// A seeded noisy link that passes the link test: the single reading of the
// one word that differs comes back flipped to exactly the file's value. The
// check pass must not believe it, and a backup must hold only confirmed
// words. The line about area 3 shows the flip really happened in this run.
TEST_F(CliFaults, NoisyReadThatEqualsTheFileIsNotBelieved) {
  const std::string before = demoFlash();
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    const char* line;
    size_t backedUpEnd;  // the backup holds the areas from area 3 to here
  };
  const Case cases[] = {
      {"one bit at 0x13DF8", [](std::string& f) { f[0x13DF8] ^= 0x01; },
       "AREA 3 DIFFERS FROM THE FILE: ITS FIRST READ WAS WRONG WHERE IT SEEMED TO AGREE\n",
       0x20000},
      // Two words of the backup held the file's value where one reading was wrong.
      {"every word from area 3 to the middle of area 5 one bit off",
       [](std::string& f) {
         for (size_t o = kArea3; o < 0x50000; o += 4) f[o] ^= 0x10;
       },
       "CHECK PASS: THE LINK RETURNED WRONG WORDS - EVERY AREA IS READ A SECOND TIME\n", 0x60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "flash.bin", before);
    fs::remove_all(dir / "backups");
    std::string file = before;
    c.edit(file);
    writeFile(dir / "program.bin", file);
    const Result r = run("--plain --port sim:flash=flash.bin,noise=0.0002 --firmware-in "
                         "program.bin WFW");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.line));
    EXPECT_TRUE(readFile(dir / "flash.bin") == file) << "the flash holds the file";
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(dir / "backups")) {
      if (entry.path().extension() != ".bin") continue;
      ++backups;
      const Outcome<Backup> backup = readBackupFile(entry.path().string());
      ASSERT_TRUE(backup) << backup.message();
      // From area 3 up to backedUpEnd, and nothing but the old content.
      size_t end = kArea3;
      for (const BackupArea& area : backup->areas) {
        if (area.offset < kArea3) continue;
        EXPECT_EQ(area.offset, end) << "area " << area.area;
        EXPECT_TRUE(std::string(area.bytes.begin(), area.bytes.end()) ==
                    before.substr(area.offset, area.bytes.size()))
            << "area " << area.area << " holds only the old content";
        end = area.offset + area.bytes.size();
      }
      EXPECT_EQ(end, c.backedUpEnd);
    }
    EXPECT_EQ(backups, 1);
  }
}

// The window's ending names its menu entry; a command-line user has an option.
TEST_F(CliFaults, StopOnErrorEndingNamesTheOption) {
  std::string file = demoFlash();
  for (size_t o = kArea3; o < kArea3 + 0x40; ++o) file[o] ^= 0x5A;
  writeFile(dir / "program.bin", file);
  const Result r =
      run("--plain --port sim:flash=flash.bin,program-fail=3 --areas SKIP,SKIP,SKIP,PGM "
          "--stop-on-error --firmware-in program.bin WFW");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("StoppedOnError: Process stopped on error. (--stop-on-error; "
                               "leave it out to go on past a failed area) Left erased, restore "
                               "area(s) 3.\n"));
  EXPECT_THAT(r.out, HasSubstr("\nAREA(S) LEFT ERASED OR PARTLY PROGRAMMED: 3\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("\"Config\"")));
}

TEST_F(CliFaults, ProgrammingFilesOfTheWrongSize) {
  writeFile(dir / "empty.bin", "");
  for (const char* job : {"PFW", "WFW"}) {
    const Result r = run(std::string("--plain --firmware-in empty.bin ") + job);
    EXPECT_EQ(r.exitCode, 2) << job;
    EXPECT_THAT(r.err, HasSubstr("the file is empty")) << job;
    EXPECT_THAT(r.out, Not(HasSubstr("QUORIX GUARD STARTING"))) << job;
  }
  std::string larger = demoFlash() + std::string(4096, '\0');
  writeFile(dir / "larger.bin", larger);
  const Result r = run("--plain --port sim:flash=flash.bin --firmware-in larger.bin PFW");
  EXPECT_THAT(r.out, HasSubstr("PROGRAMMING FILE HOLDS 2101248 BYTES, THE FLASH 2097152: THE REST "
                               "IS NOT PROGRAMMED\n"));
}

// SIGTERM ends a write as Ctrl-C does: the job is broken off and says where,
// and the simulated flash holds what was really programmed.
TEST_F(CliFaults, TerminationSignalBreaksTheWriteAndSavesTheFlash) {
  const std::string before = demoFlash();
  std::string file = before;
  for (size_t o = 0x40000; o < kFlashSize; ++o) file[o] = static_cast<char>(~file[o]);
  writeFile(dir / "program.bin", file);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string out = (dir / "out.txt").string();
    ::chdir(dir.c_str());
    ::freopen(out.c_str(), "w", stdout);
    ::execl(QUORIX_CLI_PATH, QUORIX_CLI_PATH, "--plain", "--files-dir", ".", "--port",
            "sim:flash=flash.bin", "--firmware-in", "program.bin", "WFW", nullptr);
    ::_exit(127);
  }
  // Once area 5 is being programmed; the job cannot end before it is done
  // (unless the program ends early, which fails the test below).
  int status = 0;
  bool ended = false;
  while (readFile(dir / "out.txt").find("PROGRAMMING AREA 5\n") == std::string::npos &&
         !(ended = ::waitpid(child, &status, WNOHANG) == child))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(ended) << readFile(dir / "out.txt");
  ::kill(child, SIGTERM);
  ::waitpid(child, &status, 0);
  const std::string out = readFile(dir / "out.txt");
  const std::string after = readFile(dir / "flash.bin");

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_THAT(out, HasSubstr("Interrupted by SIGTERM"));
  EXPECT_THAT(out, HasSubstr("PROGRAMMING OF AREA 5 CUT AT "));
  ASSERT_EQ(after.size(), kFlashSize);
  EXPECT_TRUE(after.compare(0, 0x40000, before, 0, 0x40000) == 0) << "areas 0 to 4 changed";
  EXPECT_TRUE(after.compare(0x60000, std::string::npos, before, 0x60000) == 0)
      << "areas after 5 changed";
  EXPECT_FALSE(after.compare(0x40000, 0x20000, before, 0x40000, 0x20000) == 0)
      << "what was programmed in area 5 was not saved";
}

}  // namespace
}  // namespace quorix
