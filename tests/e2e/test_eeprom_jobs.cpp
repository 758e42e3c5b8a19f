// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration EEPROM jobs and the bootcode upload against the simulated
// receiver's serial controller and 24C16 EEPROM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr size_t kEepromBytes = 2048;

class EepromE2E : public SimGuardFixture {
protected:
  void startReceiver(int type, const std::string& extra = "") {
    start("type=" + std::to_string(type) + ",eeprom=" + path("E.bin") + extra);
    setHardware(type);
  }
  const Bytes& chip() { return sim->eeprom().eeprom().contents(); }

  // The job's own JobFinished (an abort report may follow it).
  GuardMessage jobFinished() const {
    const auto finished = notificationsWithCode(Notification::JobFinished);
    return finished.empty() ? GuardMessage{} : finished.front();
  }
  void expectFinished(const std::string& text, uint32_t style) const {
    const GuardMessage m = jobFinished();
    EXPECT_EQ(m.getText(), text);
    EXPECT_EQ(m.value, style);
    EXPECT_EQ(m.flag, 0);
  }
};

class EepromBothTypes : public EepromE2E, public ::testing::WithParamInterface<int> {};

TEST_P(EepromBothTypes, ReadSavesTheEepromByteForByte) {
  const auto image = randomBytes(kEepromBytes, 11);
  writeFile(path("E.bin"), image);
  startReceiver(GetParam());
  guard->setEepromSaveFile(path("r.bin"));

  const auto lines = run("EEREAD");

  EXPECT_THAT(lines, Contains("EEPROM READ - OK"));
  EXPECT_EQ(lines.back(), "EESaveToFile - " + path("r.bin") + " - OK");
  expectFinished("Reading configuration EEprom succeeded.", StatusStyle::Success);
  EXPECT_EQ(readFile(path("r.bin")), image);
}

TEST_P(EepromBothTypes, WriteThenReadRoundTripsAFullFile) {
  startReceiver(GetParam());
  const auto wanted = randomBytes(kEepromBytes, 22);
  writeFile(path("w.bin"), wanted);
  guard->setEepromLoadFile(path("w.bin"));
  guard->setEepromSaveFile(path("r.bin"));

  const auto written = run("EEWRITE");
  EXPECT_THAT(written, Contains("EELoadFromFile - " + path("w.bin") + " - OK"));
  EXPECT_EQ(written.back(), "EEPROM WRITE - OK");
  expectFinished("Writing configuration EEprom succeeded.", StatusStyle::Success);
  EXPECT_EQ(chip(), wanted);

  run("EEREAD");
  EXPECT_EQ(readFile(path("r.bin")), wanted);
}

TEST_P(EepromBothTypes, EraseLeavesEveryByteFF) {
  startReceiver(GetParam());
  const auto lines = run("EEERASE");
  EXPECT_EQ(lines.back(), "EEPROM ERASE - OK");
  expectFinished("Erasing configuration EEprom succeeded.", StatusStyle::Success);
  EXPECT_EQ(chip(), Bytes(kEepromBytes, 0xFF));
}

// A break in the middle of the data bytes: the read reports the bytes it got
// and leaves no file (type 1 reports the same code as type 0).
TEST_P(EepromBothTypes, BreakDuringReadReportsInterruptedReadAndWritesNoFile) {
  startReceiver(GetParam());
  guard->setEepromSaveFile(path("full.bin"));
  const uint64_t before = cable.accesses();
  run("EEREAD");
  const uint64_t fullRead = cable.accesses() - before;

  guard->setEepromSaveFile(path("cut.bin"));
  breakAfterAccesses(fullRead / 2);
  const auto lines = run("EEREAD");
  EXPECT_NE(abortReport(lines), "");

  const std::string prefix = "EEPROM READ ERROR (0EE1B001) @ ";
  auto error = std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  ASSERT_NE(error, lines.end());
  const int count = std::atoi(error->c_str() + prefix.size());
  EXPECT_GT(count, 0);
  EXPECT_LT(count, 2047);
  expectFinished("Reading configuration EEprom failed.", StatusStyle::Failure);
  EXPECT_FALSE(std::filesystem::exists(path("cut.bin")));
}

// Nothing acknowledges the device address: on either read path the read
// fails there and no file is written (the bit-level path of type 1 once read
// 2048 bytes of FF off the idle bus and called them the EEPROM).
TEST_P(EepromBothTypes, AbsentEepromFailsTheReadAtTheDeviceAddress) {
  startReceiver(GetParam(), ",eeprom-absent");
  guard->setEepromSaveFile(path("r.bin"));
  const auto lines = run("EEREAD");
  EXPECT_EQ(lines.back(), "EEPROM READ ERROR (0EE1E002) @ 0");
  EXPECT_THAT(lines, Not(Contains("EEPROM READ - OK")));
  expectFinished("Reading configuration EEprom failed.", StatusStyle::Failure);
  EXPECT_EQ(abortReport(lines), "");
  EXPECT_FALSE(std::filesystem::exists(path("r.bin")));
}

INSTANTIATE_TEST_SUITE_P(HardwareType, EepromBothTypes, ::testing::Values(0, 1));

// Nothing acknowledges the first page's address: write and erase poll as for
// a busy EEPROM, but only for a bounded while, then fail saying the EEPROM
// does not answer. The link itself is fine: no broken-link report.
TEST_F(EepromE2E, AbsentEepromEndsWriteAndEraseAsNotAnswering) {
  struct Case {
    const char* command;
    const char* finished;
    const char* errorLine;
  };
  startReceiver(0, ",eeprom-absent");
  writeFile(path("w.bin"), randomBytes(kEepromBytes, 3));
  guard->setEepromLoadFile(path("w.bin"));
  for (const Case& c :
       {Case{"EEWRITE", "Error writing configuration EEprom.", "EEPROM WRITE ERROR (0EE0D000)"},
        Case{"EEERASE", "Erasing configuration EEprom failed.", "EEPROM ERASE ERROR (0EE2D000)"}}) {
    SCOPED_TRACE(c.command);
    const auto lines = run(c.command);
    EXPECT_THAT(lines, Contains(c.errorLine));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "EEPROM DOES NOT ANSWER AT ADDRESS 0000 - NONE ON THE RECEIVER'S BUS, OR A DEAD ONE");
    expectFinished(c.finished, StatusStyle::Failure);
    EXPECT_EQ(abortReport(lines), "");
    EXPECT_THAT(notificationsWithCode(Notification::LinkBroken), testing::IsEmpty());
    EXPECT_EQ(notificationsWithCode(Notification::JobFinished).size(), 1u);
  }
}

// A data line held low: the job waits for the bus with stop conditions; a
// BREAK there ends it as aborted, as a BREAK during any job does. Without
// one the wait ends by itself with the bus failure.
TEST_F(EepromE2E, StuckBusWaitsForTheBusUntilBreakOrItsTimeRunsOut) {
  struct Case {
    const char* command;
    const char* errorLine;
  };
  startReceiver(0, ",bus-stuck");
  writeFile(path("w.bin"), randomBytes(kEepromBytes, 4));
  guard->setEepromLoadFile(path("w.bin"));
  guard->setEepromSaveFile(path("r.bin"));
  for (const Case& c : {Case{"EEREAD", "EEPROM READ ERROR (0EE1E001) @ 0"},
                        Case{"EEWRITE", "EEPROM WRITE ERROR (0EE0E001)"},
                        Case{"EEERASE", "EEPROM ERASE ERROR (0EE2E001)"}}) {
    SCOPED_TRACE(c.command);
    clock.breakWhileWaiting = guard.get();
    const auto broken = run(c.command);
    EXPECT_THAT(broken, Contains(c.errorLine));
    EXPECT_EQ(abortReport(broken), "Operation aborted.");
    EXPECT_THAT(notificationsWithCode(Notification::LinkBroken), testing::IsEmpty());

    const auto lines = run(c.command);
    EXPECT_THAT(lines, Contains(c.errorLine));
    EXPECT_EQ(lines.back(), "EEPROM BUS NOT FREE - ITS DATA LINE STAYS LOW");
    EXPECT_EQ(abortReport(lines), "");
    EXPECT_EQ(jobFinished().value, StatusStyle::Failure);
  }
  EXPECT_FALSE(std::filesystem::exists(path("r.bin")));
}

TEST_F(EepromE2E, ViewSavesTheFileBeforeAskingTheWindowToOpenIt) {
  const auto image = randomBytes(kEepromBytes, 5);
  writeFile(path("E.bin"), image);
  Bytes seenByWindow;
  host.onNotify = [&](GuardMessage& m) {
    if (m.code == static_cast<int32_t>(Notification::OpenInEditor))
      seenByWindow = readFile(m.getText());
  };
  startReceiver(0);
  guard->setEepromSaveFile(path("view.bin"));

  const auto lines = run("EEVIEW");

  EXPECT_EQ(lines.back(), "EEPROM READ - OK");
  const auto opened = notificationsWithCode(Notification::OpenInEditor);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].getText(), path("view.bin"));
  EXPECT_EQ(seenByWindow, image);
  EXPECT_TRUE(notificationsWithCode(Notification::JobFinished).empty());
}

TEST_F(EepromE2E, ViewReportsAFailingWindowHandler) {
  host.onNotify = [](GuardMessage& m) {
    if (m.code == static_cast<int32_t>(Notification::OpenInEditor))
      throw std::runtime_error("no editor");
  };
  startReceiver(0);
  guard->setEepromSaveFile(path("view.bin"));
  const auto lines = run("EEVIEW");
  EXPECT_EQ(lines.back(), "Callback 12 failed.");
  EXPECT_EQ(guard->state(), GuardState::Idle);
}

TEST_F(EepromE2E, ReadThatCannotBeSavedIsAFailure) {
  startReceiver(0);
  const std::string unsavable = path("missing-folder/r.bin");
  guard->setEepromSaveFile(unsavable);
  const auto lines = run("EEREAD");
  EXPECT_THAT(lines, Contains("EEPROM READ - OK"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "EESaveToFile - " + unsavable + " - ERROR");
  EXPECT_EQ(lines.back(), "The system's reason: No such file or directory");
  expectFinished("Saving configuration EEprom to disk failed.", StatusStyle::Failure);
}

// A short load file would leave the rest of the EEPROM to whatever the
// buffer held: it is refused before anything reaches the EEPROM.
TEST_F(EepromE2E, ShortLoadFileIsRefusedAndNothingIsWritten) {
  startReceiver(0);
  const auto before = chip();
  writeFile(path("short.bin"), Bytes(100, 0x00));
  guard->setEepromLoadFile(path("short.bin"));

  const auto lines = run("EEWRITE");

  EXPECT_THAT(lines, Contains("EELoadFromFile - " + path("short.bin") + " - ERROR"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("EEPROM WRITE"))));
  EXPECT_EQ(jobFinished().value, StatusStyle::Failure);
  EXPECT_THAT(jobFinished().getText(), HasSubstr("2048"));
  EXPECT_EQ(chip(), before);
}

// A longer file is most likely the wrong one: the write says so in a line.
TEST_F(EepromE2E, LongerLoadFileWritesItsFirst2048BytesAndSaysSo) {
  startReceiver(0);
  for (const size_t size : {kEepromBytes + 1, 2 * kEepromBytes}) {
    SCOPED_TRACE(size);
    const auto bytes = randomBytes(size, 6);
    writeFile(path("long.bin"), bytes);
    guard->setEepromLoadFile(path("long.bin"));
    const auto lines = run("EEWRITE");
    EXPECT_EQ(lines.back(), "EEPROM WRITE - OK");
    EXPECT_THAT(lines, Contains("EEPROM FILE HOLDS " + std::to_string(size) +
                                " BYTES, THE EEPROM 2048: ONLY THE FIRST 2048 ARE WRITTEN"));
    EXPECT_EQ(chip(), Bytes(bytes.begin(), bytes.begin() + kEepromBytes));
  }
}

// A write or erase cut by a BREAK names the page it stopped in: the bytes
// before it are the new ones, the bytes after that page the old ones.
TEST_F(EepromE2E, CutWriteOrEraseNamesThePage) {
  for (const char* job : {"EEWRITE", "EEERASE"}) {
    SCOPED_TRACE(job);
    const Bytes file = randomBytes(kEepromBytes, 9);
    writeFile(path("in.bin"), file);
    const Bytes wanted = std::string(job) == "EEWRITE" ? file : Bytes(kEepromBytes, 0xFF);
    startReceiver(0);
    const Bytes before = chip();
    guard->setEepromLoadFile(path("in.bin"));
    const uint64_t start = cable.accesses();
    run(job);
    const uint64_t wholeJob = cable.accesses() - start;

    stop();  // saves the EEPROM's image file; the old content goes back into it
    writeFile(path("E.bin"), before);
    startReceiver(0);
    ASSERT_EQ(chip(), before);
    guard->setEepromLoadFile(path("in.bin"));
    breakAfterAccesses(wholeJob / 2);
    const auto lines = run(job);

    const std::string prefix = std::string("EEPROM ") + (job + 2) + " CUT IN THE PAGE AT ADDRESS ";
    const auto cut = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.rfind(prefix, 0) == 0;
    });
    ASSERT_NE(cut, lines.end()) << "the break came after the job";
    const size_t page = std::stoul(cut->substr(prefix.size(), 4), nullptr, 16);
    ASSERT_EQ(page % 16, 0u);
    const Bytes after = chip();
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + page, wanted.begin()));
    EXPECT_TRUE(std::equal(after.begin() + page + 16, after.end(), before.begin() + page + 16));
  }
}

// With nothing on the port every status line floats high: the upload must
// not take that for acknowledges. It fails before its first byte.
TEST_F(EepromE2E, BootcodeFailsWhenNoBoxAnswers) {
  writeFile(path("boot.bin"), randomBytes(16, 16));
  for (const char* options : {"box=none", "base=278"}) {
    SCOPED_TRACE(options);
    start(options);
    guard->setEepromLoadFile(path("boot.bin"));
    const auto lines = run("BOOTCODE");
    EXPECT_THAT(lines, Contains("NO QUORIX INTERFACE ANSWERS ON THIS PORT - NOTHING WAS UPLOADED"));
    const GuardMessage finished = notificationsWithCode(Notification::JobFinished).at(0);
    EXPECT_EQ(finished.getText(),
              "Error uploading MicroCode (bootcode) program: no Quorix interface answers.");
    EXPECT_EQ(finished.value, StatusStyle::Failure);
  }
}

TEST_F(EepromE2E, UnreadableLoadFileEndsWithTheAbortReport) {
  startReceiver(0);
  const auto before = chip();
  guard->setEepromLoadFile(path("absent.bin"));
  const auto lines = run("EEWRITE");
  EXPECT_THAT(lines, Contains("EELoadFromFile - " + path("absent.bin") + " - ERROR"));
  EXPECT_EQ(abortReport(lines), "Operation aborted.");
  EXPECT_EQ(chip(), before);
}

TEST_F(EepromE2E, BootcodeUploadsSizeByteThenProgramOrRefusesBadSizes) {
  struct Case {
    size_t size;
    const char* sentence;
    uint32_t style;
  };
  startReceiver(0);
  const Case cases[] = {
      {1, "Error uploading MicroCode (bootcode) program too small.", StatusStyle::Failure},
      {2, "Uploading MicroCode (bootcode) program succeeded.", StatusStyle::Success},
      {255, "Uploading MicroCode (bootcode) program succeeded.", StatusStyle::Success},
      {256, "Error uploading MicroCode (bootcode) program too large.", StatusStyle::Failure},
  };
  size_t uploads = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto program = randomBytes(c.size, static_cast<unsigned>(c.size));
    writeFile(path("boot.bin"), program);
    guard->setEepromLoadFile(path("boot.bin"));

    const auto lines = run("BOOTCODE");

    const GuardMessage finished = notificationsWithCode(Notification::JobFinished).at(0);
    EXPECT_EQ(finished.getText(), c.sentence);
    EXPECT_EQ(finished.value, c.style);
    const auto& programs = sim->box()->uploadedPrograms();
    if (c.style == StatusStyle::Success) {
      EXPECT_EQ(lines.at(1), "BootCodeLoadFromFile - " + path("boot.bin") + " - OK");
      EXPECT_EQ(lines.back(), "BOOTCODE WRITE - OK");
      ASSERT_EQ(programs.size(), ++uploads);
      EXPECT_EQ(programs.back(), program);
    } else {
      EXPECT_EQ(lines.size(), 1u);  // the console echo only
      EXPECT_EQ(programs.size(), uploads);
    }
  }
}

}  // namespace

}  // namespace quorix
