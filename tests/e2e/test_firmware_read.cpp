// SPDX-License-Identifier: GPL-2.0-or-later
// READ FIRMWARE through a real guard against the simulated receiver.
#include <gmock/gmock.h>

#include "DemoImage.h"
#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using FirmwareReadTest = SimGuardFixture;

// The whole flash of a DSI185D (1 MiB, 11 areas): half the time of the
// DSX6071/6072's 2 MiB through the same code, and the other board wiring.
TEST_F(FirmwareReadTest, FullReadCopiesTheWholeFlashAndNamesTheFirmware) {
  start("type=1");
  setHardware(1);
  guard->setSecondFileName(path("out.bin"));
  const auto replies = run("RFW");

  ASSERT_EQ(flash().size(), 0x100000u);
  EXPECT_EQ(readFile(path("out.bin")), flash());
  EXPECT_EQ(readFile(path("quorix.LRF")), flash());
  EXPECT_THAT(replies, Contains("READ FLASHROM      AREA  0 - Range 7FF00000...7FF07FFF"));
  EXPECT_THAT(replies, Contains("READ FLASHROM      AREA 10 - Range 7FFE0000...7FFFFFFF"));
  EXPECT_THAT(replies,
              Contains("READFIRMWARE RANGE 00000000-000FFFFF WRITING TO: " + path("out.bin")));
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies.back(), "Read Firmware function completed successful.");

  const auto ids = notificationsWithCode(Notification::FirmwareId);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0].getText(), DemoImage::firmwareIdentification(1));
  const auto done = notificationsWithCode(Notification::JobFinished);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].value, StatusStyle::Success);
  EXPECT_EQ(done[0].flag, 0);
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(has(i, AreaBits::Cached)) << i;
  // 32 progress steps per area.
  EXPECT_EQ(areasWith(AreaEvent::AreaProgress).size(), 11u * 32u);
}

TEST_F(FirmwareReadTest, OutputHoldsOnlyTheFirstRunOfPgmAreas) {
  start();
  selectAreas("PPSP");
  table.modes[2] |= AreaBits::Cached;  // stale: a new read drops every cache bit first
  guard->setSecondFileName(path("out.bin"));
  const auto replies = run("RFW");

  EXPECT_EQ(readFile(path("out.bin")), flashRange(0, 0xC000));
  EXPECT_THAT(replies, Contains("READ FLASHROM SKIP AREA  2 - Range 7FE0C000...7FE0FFFF"));
  // Area 3 was read but is not in the file: the user must learn that.
  EXPECT_THAT(replies, Contains("READFIRMWARE - PGM AREA(S) 3 NOT IN THE FILE: IT HOLDS ONLY THE "
                                "FIRST RUN OF ADJACENT PGM AREAS"));
  const Bytes image = readFile(path("quorix.LRF"));
  ASSERT_EQ(image.size(), 0x200000u);
  EXPECT_TRUE(std::all_of(image.begin() + 0xC000, image.begin() + 0x10000,
                          [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(Bytes(image.begin() + 0x10000, image.begin() + 0x20000), flashRange(0x10000, 0x20000));
  EXPECT_EQ(areasWith(AreaEvent::AreaSkipped),
            (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_TRUE(has(0, AreaBits::Cached) && has(1, AreaBits::Cached) && has(3, AreaBits::Cached));
  EXPECT_FALSE(has(2, AreaBits::Cached) || has(4, AreaBits::Cached));
  // The identification sits in a skipped area.
  EXPECT_EQ(notificationsWithCode(Notification::FirmwareId).at(0).getText(), "Unknown Firmware");
  EXPECT_EQ(replies.back(), "Read Firmware function completed successful.");
}

// No PGM area of this receiver: no file comes of the job, and it ends as a
// failure that says so, also when the only PGM areas lie past the
// receiver's last area.
TEST_F(FirmwareReadTest, NoPgmAreaCreatesNoOutputAndSaysSo) {
  for (const std::string& letters : {std::string(""), std::string(19, 'S') + "P"}) {
    SCOPED_TRACE(letters);
    start();
    selectAreas(letters);
    guard->setSecondFileName(path("out.bin"));
    const auto replies = run("RFW");
    EXPECT_FALSE(std::filesystem::exists(path("out.bin")));
    EXPECT_EQ(readFile(path("quorix.LRF")), Bytes(0x200000, 0xFF));
    EXPECT_EQ(sim->bus().readCount(), 0u);  // no flash word was read
    ASSERT_GE(replies.size(), 2u);
    EXPECT_EQ(replies[replies.size() - 2],
              "READFIRMWARE - NO PGM AREA OF THIS RECEIVER SELECTED, NO FILE WRITTEN");
    EXPECT_EQ(replies.back(), "Read Firmware: no area selected (PGM), no file written.");
    EXPECT_EQ(host.notifications().back().value, StatusStyle::Failure);
  }
}

// Areas whose sizes are not whole 4096-byte chunks: the output must still end
// exactly where the selected range ends.
TEST_F(FirmwareReadTest, OutputEndsExactlyAtTheRangeEndForUnalignedAreas) {
  table.offsets = {0, 0x1800, 0x2C00, 0x4400, 0x8000};
  start();
  // The window's table for this receiver has four areas.
  static const Board fourAreas = [] {
    Board board = defaultBoard();
    board.areaCount = 4;
    return board;
  }();
  coreOf(*guard).selectBoard(fourAreas);
  selectAreas("PPSP");
  guard->setSecondFileName(path("out.bin"));
  const auto replies = run("RFW");
  EXPECT_THAT(replies,
              Contains("READFIRMWARE RANGE 00000000-00002BFF WRITING TO: " + path("out.bin")));
  EXPECT_EQ(readFile(path("out.bin")), flashRange(0, 0x2C00));
  EXPECT_EQ(replies.back(), "Read Firmware function completed successful.");
}

TEST_F(FirmwareReadTest, UnwritableFilesFailAndSayWhich) {
  // The output file cannot be made: the read itself stays valid, and the
  // system's guess is followed by the operating system's reason.
  struct Case {
    const char* output;
    const char* reason;
  };
  std::filesystem::create_directory(path("folder"));
  for (const Case& c :
       {Case{"missing/out.bin", "No such file or directory"}, Case{"folder", "Is a directory"}}) {
    SCOPED_TRACE(c.output);
    start();
    selectAreas("PP");
    const std::string badOutput = path(c.output);
    guard->setSecondFileName(badOutput);
    const auto replies = run("RFW");
    EXPECT_THAT(replies, Contains("Write Error: " + badOutput));
    ASSERT_GE(replies.size(), 2u);
    EXPECT_EQ(replies[replies.size() - 2],
              "Can not write firmware to disk. Disk full, write protected ?");
    EXPECT_EQ(replies.back(), std::string("The system's reason: ") + c.reason);
    const auto done = notificationsWithCode(Notification::JobFinished);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].value, StatusStyle::Failure);
    EXPECT_TRUE(has(0, AreaBits::Cached) && has(1, AreaBits::Cached));
  }
  EXPECT_TRUE(std::filesystem::is_directory(path("folder")));

  // The temporary image cannot be created: one line, then the abort report,
  // so that whoever waits for the job's end gets one.
  start("", path("missing/quorix.LRF"));
  const auto replies = run("RFW");
  EXPECT_THAT(replies, ElementsAre("RFW", "READ FIRMWARE - ERROR CREATING TEMPORARY FILE",
                                   "Operation aborted."));
  EXPECT_THAT(jobFinishedTexts(),
              ElementsAre("Job aborted and Quorix guard ready to start new job !"));
}

// A disk that takes no data: the cache must not claim content it lacks, and
// neither job may end as a success.
TEST_F(FirmwareReadTest, FullDiskForTheTemporaryImageIsAnAbortNotASuccess) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  start("", "/dev/full");
  selectAreas("PP");
  guard->setSecondFileName(path("out.bin"));
  auto replies = run("RFW");
  EXPECT_THAT(replies, Contains("READ FIRMWARE - ERROR WRITING TEMPORARY FILE"));
  EXPECT_THAT(areasWith(AreaEvent::AreaReadError), ElementsAre(0));
  EXPECT_FALSE(has(0, AreaBits::Cached));
  EXPECT_FALSE(std::filesystem::exists(path("out.bin")));
  EXPECT_EQ(replies.back(), "Operation aborted.");

  writeFile(path("program.bin"), flash());
  guard->setFirstFileName(path("program.bin"));
  replies = run("PFW");
  EXPECT_THAT(replies, Contains("*** EXCEPTION ON TEMPORARY FILE /dev/full"));
  EXPECT_THAT(jobFinishedTexts(),
              ElementsAre("Function Failed - Job aborted.",
                          "Job aborted and Quorix guard ready to start new job !"));
  EXPECT_FALSE(has(0, AreaBits::Cached));
}

TEST_F(FirmwareReadTest, BreakWhileReadingDropsEveryCacheBit) {
  start();
  selectAreas("PPPP");
  table.modes[5] |= AreaBits::Cached;
  host.onAreaEvent = [this](AreaEvent e, int area) {
    if (e == AreaEvent::AreaReadStarted && area == 2) guard->requestBreak();
  };
  guard->setSecondFileName(path("out.bin"));
  const auto replies = run("RFW");

  EXPECT_THAT(areasWith(AreaEvent::AreaReadOK), ElementsAre(0, 1));
  EXPECT_THAT(areasWith(AreaEvent::AreaReadError), ElementsAre(2));
  EXPECT_THAT(areasWith(AreaEvent::AreaReadStarted), ElementsAre(0, 1, 2));
  for (int i = 0; i < kAreaSlots; ++i) EXPECT_FALSE(has(i, AreaBits::Cached)) << i;
  EXPECT_FALSE(std::filesystem::exists(path("out.bin")));
  EXPECT_THAT(jobFinishedTexts(),
              ElementsAre("Function failed - Job aborted.",
                          "Job aborted and Quorix guard ready to start new job !"));
  EXPECT_EQ(notificationsWithCode(Notification::JobFinished).at(0).flag, 1);
  EXPECT_THAT(replies, Contains("Function failed - Job aborted."));
  EXPECT_EQ(replies.back(), "Operation aborted.");
}

}  // namespace

}  // namespace quorix
