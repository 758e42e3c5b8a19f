// SPDX-License-Identifier: GPL-2.0-or-later
// WRITE FIRMWARE and PREVIEW FIRMWARE through a real guard against the
// simulated receiver, whose flash is the truth.
#include <gmock/gmock.h>

#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr uint32_t kArea2 = 0xC000;   // 16 KiB
constexpr uint32_t kArea3 = 0x10000;  // 64 KiB

class FirmwareWriteTest : public SimGuardFixture {
protected:
  // A programming file: the receiver's flash with `area` replaced by a
  // pattern that needs an erase (bits go from 0 to 1) and holds erased words.
  Bytes flashWithChangedArea(int area) {
    Bytes image = flash();
    for (uint32_t o = table.offsets[area]; o < table.offsets[area + 1]; ++o)
      image[o] = (o % 64 < 4) ? 0xFF : static_cast<uint8_t>(~image[o] ^ (o >> 3));
    return image;
  }
  // A read of the selected areas, which fills the cache.
  void readFirst(const std::string& letters) {
    selectAreas(letters);
    guard->setSecondFileName(path("read.bin"));
    ASSERT_EQ(run("RFW").back(), "Read Firmware function completed successful.");
  }
  std::vector<std::string> write(const std::string& command, const Bytes& file) {
    writeFile(path("program.bin"), file);
    guard->setFirstFileName(path("program.bin"));
    return run(command);
  }
  std::vector<int> protectedNotices(uint32_t value) const {
    std::vector<int> out;
    for (const HookedHost::Notice& n : host.notices())
      if (n.code == static_cast<int32_t>(Notification::AreaWriteProtected) && n.value == value)
        out.push_back(n.area);
    return out;
  }
  static void expectEnd(const std::vector<std::string>& replies, const std::string& text) {
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back(), text);
  }
};

TEST_F(FirmwareWriteTest, PreviewOfTheFileJustReadFindsEverythingUpToDateWithoutReading) {
  start();
  readFirst("PPPPP");
  const uint64_t readsBefore = sim->bus().readCount();
  const auto replies = write("PFW", readFile(path("read.bin")));

  EXPECT_THAT(areasWith(AreaEvent::AreaUpToDate), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(areasWith(AreaEvent::AreaReadStarted), IsEmpty());
  EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), IsEmpty());
  EXPECT_EQ(areasWith(AreaEvent::AreaSkipped).size(), 14u);
  // Only the protection checks touch the flash: a handful of words per area.
  EXPECT_LT(sim->bus().readCount() - readsBefore, 19u * 4u);
  EXPECT_THAT(replies, Contains("PROGRAMMING FILE " + path("program.bin")));
  expectEnd(replies, "Preview \"Write Firmware\" function completed successful.");
  EXPECT_EQ(sim->flash().eraseCount(), 0u);
}

// The cache holds what the last receiver's flash held. Whatever may mean
// another receiver, or another state of it, drops it, so a write compares
// against the flash actually there.
TEST_F(FirmwareWriteTest, CacheOfOneReceiverIsNeverUsedForTheNextOne) {
  for (const GuardMessage& between :
       {makeCommand("SIGNATURE"), makeCommand("RST"), makeCommand("SETHARDWARE", 0)}) {
    SCOPED_TRACE(between.getText());
    start();
    readFirst("PPPPP");
    const Bytes file = readFile(path("read.bin"));

    std::unique_ptr<SimulatedPort> next = makeSimulator("");
    next->flash().loadImage(flashWithChangedArea(3));
    plugIn(std::move(next));
    run(between);
    selectAreas("PPPPP");
    write("WFW", file);

    EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), ElementsAre(3));
    EXPECT_EQ(flashRange(0, static_cast<uint32_t>(file.size())), file);
  }
}

TEST_F(FirmwareWriteTest, WriteOfOneChangedAreaErasesAndProgramsOnlyThatArea) {
  start();
  readFirst("PPPPP");
  const Bytes wanted = flashWithChangedArea(2);
  const auto replies = write("WFW", wanted);

  EXPECT_EQ(flash(), wanted);
  EXPECT_THAT(areasWith(AreaEvent::AreaUpToDate), ElementsAre(0, 1, 3, 4));
  EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), ElementsAre(2));
  EXPECT_THAT(areasWith(AreaEvent::AreaReadStarted), IsEmpty());
  EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), ElementsAre(2));
  EXPECT_THAT(areasWith(AreaEvent::AreaProgramStarted), ElementsAre(2));
  EXPECT_THAT(areasWith(AreaEvent::AreaProgrammedOK), ElementsAre(2));
  EXPECT_THAT(replies, Contains("PROGRAMMING AREA 2"));
  EXPECT_THAT(replies, Contains(::testing::StartsWith("PROGRAMMING COMPLETION TIME ")));
  expectEnd(replies, "\"Write Firmware\" function completed successful.");
  EXPECT_EQ(notificationsWithCode(Notification::JobFinished).at(0).value, StatusStyle::Success);
  // The programmed area's cache is stale now; the others are still good.
  EXPECT_FALSE(has(2, AreaBits::Cached));
  EXPECT_TRUE(has(0, AreaBits::Cached) && has(1, AreaBits::Cached) && has(3, AreaBits::Cached));
}

// Top-boot chips: the first four areas share one large sector and the last
// area spans the four small ones. An erase clears whole sectors, so the areas
// of a shared sector are written together, and every sector of an area is
// erased before it is programmed.
TEST_F(FirmwareWriteTest, TopBootChipsWriteTheAreasOfASharedSectorTogether) {
  for (const char* chip : {"bt", "m29at"}) {
    SCOPED_TRACE(chip);
    // The last area's small sectors hold data, so its new content needs all four erased.
    Bytes initial = makeSimulator("")->flash().image();
    const Bytes top = randomBytes(table.offsets[19] - table.offsets[18], 18);
    std::copy(top.begin(), top.end(), initial.begin() + table.offsets[18]);
    writeFile(path("initial.bin"), initial);
    start(std::string("chip=") + chip + ",protect=none,flash=" + path("initial.bin"));
    // Every area in a Release build; under a sanitizer only the areas this
    // write changes, which spares the check pass the unchanged middle of the
    // flash and leaves every expectation below as it is.
    if (kSanitizedBuild) selectAreas("PPPP" + std::string(14, 'S') + "P");
    Bytes wanted = flashWithChangedArea(1);
    const Bytes lastArea = flashWithChangedArea(18);
    std::copy(lastArea.begin() + table.offsets[18], lastArea.end(),
              wanted.begin() + table.offsets[18]);
    const auto replies = write("WFW", wanted);

    EXPECT_EQ(flash(), wanted);
    EXPECT_THAT(areasWith(AreaEvent::AreaProgrammedOK), ElementsAre(0, 1, 2, 3, 18));
    EXPECT_EQ(sim->flash().eraseCount(), 1u + 4u);  // the shared sector once, the four small ones
    EXPECT_THAT(replies, Contains("AREA(S) 0 2 3 SHARE A FLASH SECTOR WITH AREA 1: WRITTEN ALONG"));
    expectEnd(replies, "\"Write Firmware\" function completed successful.");
    stop();
  }
}

// A shared sector is not erased while one of its areas must keep its content.
TEST_F(FirmwareWriteTest, TopBootSectorHoldingAnAreaToKeepIsNotErased) {
  start("chip=bt,protect=none");
  const Bytes before = flash();
  selectAreas("SPPP");
  const auto replies = write("WFW", flashWithChangedArea(1));

  EXPECT_EQ(flash(), before);
  EXPECT_EQ(sim->flash().eraseCount(), 0u);
  EXPECT_THAT(replies, Contains("AREA 1 IS NOT ERASED: ITS FLASH SECTOR ALSO HOLDS AREA(S) 0, "
                                "WHICH THIS WRITE MUST KEEP"));
  EXPECT_THAT(areasWith(AreaEvent::AreaProgramFailed), ElementsAre(1));
  expectEnd(replies, "\"Write Firmware\" function completed with 1 error(s).");
}

TEST_F(FirmwareWriteTest, ClrAreaAlreadyErasedIsNotErasedAgain) {
  start();
  // Area 17 of the demo receiver is erased, area 16 holds code.
  selectAreas("SSSSSSSSSSSSSSSSCC");
  const auto replies = write("WFW", flash());

  EXPECT_THAT(areasWith(AreaEvent::AreaUpToDate), ElementsAre(17));
  EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), ElementsAre(16));
  EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), ElementsAre(16));
  EXPECT_THAT(areasWith(AreaEvent::AreaErased), ElementsAre(16));
  EXPECT_THAT(areasWith(AreaEvent::AreaProgramStarted), IsEmpty());
  const Bytes after = flash();
  EXPECT_TRUE(std::all_of(after.begin() + 0x1A0000, after.begin() + 0x200000,
                          [](uint8_t b) { return b == 0xFF; }));
  expectEnd(replies, "\"Write Firmware\" function completed successful.");
}

// On both receivers: each board shows the chips' protection code through its
// own wiring, and the check must recognise it there.
TEST_F(FirmwareWriteTest, ProtectedAreaThatDiffersIsReportedInBothPassesAndLeftAlone) {
  for (const int hardwareType : {0, 1}) {
    SCOPED_TRACE("hardware type " + std::to_string(hardwareType));
    start(hardwareType == 0 ? "" : "receiver=dsi");  // the demo protects area 0, the boot sector
    setHardware(hardwareType);
    selectAreas("P");
    const Bytes before = flash();
    auto replies = write("PFW", flashWithChangedArea(0));
    EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), ElementsAre(0));
    EXPECT_THAT(protectedNotices(1), ElementsAre(0));
    EXPECT_TRUE(has(0, AreaBits::WriteProtected) && has(0, AreaBits::NeedsUpdate));
    expectEnd(replies, "Preview \"Write Firmware\" function completed successful.");

    replies = write("WFW", flashWithChangedArea(0));
    EXPECT_THAT(protectedNotices(1), ElementsAre(0));
    EXPECT_THAT(protectedNotices(0), ElementsAre(0));
    EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), IsEmpty());
    EXPECT_EQ(flash(), before);
    EXPECT_EQ(sim->flash().eraseCount(), 0u);
    expectEnd(replies, "\"Write Firmware\" function completed successful.");
    setAllAreas(table.modes, AreaBits::Pgm);
    for (uint32_t& mode : table.modes) mode &= AreaBits::ModeMask;
  }
}

TEST_F(FirmwareWriteTest, SectorThatWillNotEraseIsCountedAndTheRestGoesOn) {
  start("erase-fail=2");
  selectAreas("SPPP");
  Bytes wanted = flashWithChangedArea(1);
  const Bytes changed2 = flashWithChangedArea(2), changed3 = flashWithChangedArea(3);
  std::copy(changed2.begin() + kArea2, changed2.begin() + kArea3, wanted.begin() + kArea2);
  std::copy(changed3.begin() + kArea3, changed3.begin() + 0x20000, wanted.begin() + kArea3);
  const auto replies = write("WFW", wanted);

  EXPECT_THAT(areasWith(AreaEvent::AreaEraseFailed), ElementsAre(2));
  EXPECT_THAT(areasWith(AreaEvent::AreaProgrammedOK), ElementsAre(1, 3));
  EXPECT_THAT(replies, Contains("ERROR ERASING AREA 2"));
  EXPECT_THAT(replies, Not(Contains("PROGRAMMING AREA 2")));
  // A failed erase may have cleared part of the sector.
  EXPECT_THAT(replies, Contains("AREA(S) LEFT ERASED OR PARTLY PROGRAMMED: 2"));
  expectEnd(replies, "\"Write Firmware\" function completed with 1 error(s).\r\rLeft erased, "
                     "restore area(s) 2.");
  EXPECT_EQ(notificationsWithCode(Notification::JobFinished).at(0).value, StatusStyle::Failure);
  const Bytes after = flash();
  EXPECT_EQ(Bytes(after.begin() + 0x8000, after.begin() + kArea2),
            Bytes(wanted.begin() + 0x8000, wanted.begin() + kArea2));
  EXPECT_EQ(Bytes(after.begin() + kArea3, after.begin() + 0x20000),
            Bytes(wanted.begin() + kArea3, wanted.begin() + 0x20000));
}

// Area 2 erases but then refuses every word.
TEST_F(FirmwareWriteTest, SectorThatFailsToProgramWithAndWithoutStopOnError) {
  for (const bool stopOnError : {false, true}) {
    SCOPED_TRACE(stopOnError ? "stop on error" : "go on after errors");
    start("program-fail=2");
    guard->setStopOnError(stopOnError);
    selectAreas("SPPP");
    Bytes wanted = flash();
    for (int area : {1, 2, 3}) {
      const Bytes changed = flashWithChangedArea(area);
      std::copy(changed.begin() + table.offsets[area], changed.begin() + table.offsets[area + 1],
                wanted.begin() + table.offsets[area]);
    }
    const auto replies = write("WFW", wanted);

    EXPECT_THAT(areasWith(AreaEvent::AreaProgramFailed), ElementsAre(2));
    EXPECT_THAT(replies, Contains("ERROR PROGRAMMING AREA 2"));
    if (!stopOnError) {
      EXPECT_THAT(areasWith(AreaEvent::AreaProgrammedOK), ElementsAre(1, 3));
      const std::string ending =
          "\"Write Firmware\" function completed with 1 error(s).\r\rLeft erased, restore "
          "area(s) 2.";
      expectEnd(replies, ending);
      EXPECT_THAT(jobFinishedTexts(), ElementsAre(ending));
    } else {
      EXPECT_THAT(areasWith(AreaEvent::AreaProgrammedOK), ElementsAre(1));
      EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), ElementsAre(1, 2));  // 3 untouched
      EXPECT_THAT(replies, Contains("Process stopped on error."));
      const auto stopped = notificationsWithCode(Notification::StoppedOnError);
      ASSERT_EQ(stopped.size(), 1u);
      // The areas to restore take the place of the menu hint: the box holds 100 characters.
      EXPECT_EQ(stopped[0].getText(),
                "Process stopped on error.\r\rLeft erased, restore area(s) 2.");
      EXPECT_THAT(jobFinishedTexts(),
                  ElementsAre("Job aborted and Quorix guard ready to start new job !"));
      expectEnd(replies, "Operation aborted.");
    }
  }
}

// The file ends inside area 3: area 3 and area 4 cannot be programmed from it
// and must not be erased, read or backed up either; area 2 is covered and up
// to date. They were never touched: no programming error, and no success.
TEST_F(FirmwareWriteTest, FileEndingInsideAnAreaLeavesTheUncoveredAreasAlone) {
  start();
  selectAreas("SSPPP");
  const Bytes before = flash();
  const auto replies = write("WFW", Bytes(before.begin(), before.begin() + 0x18000));

  EXPECT_THAT(areasWith(AreaEvent::AreaUpToDate), ElementsAre(2));
  EXPECT_THAT(areasWith(AreaEvent::AreaReadStarted), ElementsAre(2));
  EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), IsEmpty());
  EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), IsEmpty());
  EXPECT_THAT(areasWith(AreaEvent::AreaProgramFailed), IsEmpty());
  EXPECT_THAT(replies, Not(Contains(::testing::StartsWith("ERROR PROGRAMMING AREA"))));
  EXPECT_THAT(replies,
              Contains("AREA(S) 3 4 NOT WRITTEN: THE PROGRAMMING FILE ENDS BEFORE THEIR END"));
  expectEnd(replies, "\"Write Firmware\" function completed: area(s) 3 4 not written, the file "
                     "ends before them.");
  EXPECT_EQ(notificationsWithCode(Notification::JobFinished).at(0).value, StatusStyle::Failure);
  EXPECT_EQ(flash(), before);
}

TEST_F(FirmwareWriteTest, NoisyLinkNeverReportsSuccess) {
  start("flip=01");
  selectAreas("SSP");
  for (const bool sameAsFlash : {true, false}) {
    const auto replies = write("WFW", sameAsFlash ? flash() : flashWithChangedArea(2));
    EXPECT_THAT(replies, Not(Contains("\"Write Firmware\" function completed successful.")));
    const auto done = notificationsWithCode(Notification::JobFinished);
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back().value, StatusStyle::Failure);
    EXPECT_THAT(areasWith(AreaEvent::AreaProgrammedOK), IsEmpty());
  }
}

// A bit the link flips during the check pass must not turn a small change
// into an erased area: the write either programs exactly the change or stops
// before its first erase, and no other area changes.
TEST_F(FirmwareWriteTest, NoisyLinkProgramsExactlyTheChangeOrErasesNothing) {
  struct Case {
    const char* noise;
    bool mayStop;
  };
  for (const Case& c :
       {Case{"noise=0.00001", false}, Case{"noise=0.0001", false}, Case{"noise=0.001", true}}) {
    SCOPED_TRACE(c.noise);
    start(c.noise);
    // Every area in a Release build; under a sanitizer the first six, which
    // hold the change and still give the noise thousands of reads to hit.
    selectAreas(kSanitizedBuild ? "PPPPPP" + std::string(13, 'S') : std::string(19, 'P'));
    const Bytes before = flash();
    Bytes wanted = before;
    for (uint32_t o = kArea3 + 0x100; o < kArea3 + 0x140; ++o) wanted[o] ^= 0x5A;
    const auto replies = write("WFW", wanted);

    if (flash() == before) {
      EXPECT_TRUE(c.mayStop) << "the change was not programmed";
      EXPECT_EQ(sim->flash().eraseCount(), 0u);
      EXPECT_THAT(replies, Contains(::testing::StartsWith("*** LINK NOT RELIABLE: ")));
      expectEnd(replies, "Function Failed - the link is not reliable, nothing was written.");
    } else {
      EXPECT_EQ(flash(), wanted);
      EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), ElementsAre(3));
      expectEnd(replies, "\"Write Firmware\" function completed successful.");
    }
  }
}

TEST_F(FirmwareWriteTest, MissingTemporaryImageIsRecreatedAndEveryAreaReadAgain) {
  start();
  selectAreas("SPP");
  for (int i = 0; i < 19; ++i) table.modes[i] |= AreaBits::Cached;  // stale, from another run
  const auto replies = write("PFW", flash());

  EXPECT_THAT(areasWith(AreaEvent::AreaReadStarted), ElementsAre(1, 2));
  EXPECT_THAT(areasWith(AreaEvent::AreaUpToDate), ElementsAre(1, 2));
  const Bytes image = readFile(path("quorix.LRF"));
  ASSERT_EQ(image.size(), 0x200000u);
  EXPECT_EQ(Bytes(image.begin() + 0x8000, image.begin() + kArea3), flashRange(0x8000, kArea3));
  for (uint32_t o : {0u, 0x10000u, 0x1FFFFCu})
    EXPECT_EQ(Bytes(image.begin() + o, image.begin() + o + 4), (Bytes{0x78, 0x56, 0x34, 0x12}));
  EXPECT_FALSE(has(0, AreaBits::Cached) || has(3, AreaBits::Cached));
  EXPECT_TRUE(has(1, AreaBits::Cached) && has(2, AreaBits::Cached));
  expectEnd(replies, "Preview \"Write Firmware\" function completed successful.");
}

TEST_F(FirmwareWriteTest, BreakDuringTheCheckPassLeavesNoCacheBitsAndNoMarks) {
  start();
  readFirst("PP");
  selectAreas("PPPP");
  for (int i : {0, 1}) table.modes[i] |= AreaBits::Cached;
  host.onAreaEvent = [this](AreaEvent e, int area) {
    if (e == AreaEvent::AreaReadStarted && area == 3) guard->requestBreak();
  };
  const auto replies = write("WFW", flashWithChangedArea(1));

  EXPECT_THAT(areasWith(AreaEvent::AreaNeedsUpdate), ElementsAre(1));
  EXPECT_THAT(areasWith(AreaEvent::AreaReadError), ElementsAre(3));
  EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), IsEmpty());
  for (int i = 0; i < kAreaSlots; ++i)
    EXPECT_FALSE(has(i, AreaBits::Cached) || has(i, AreaBits::NeedsUpdate)) << i;
  EXPECT_THAT(jobFinishedTexts(),
              ElementsAre("Function Failed - Job aborted.",
                          "Job aborted and Quorix guard ready to start new job !"));
  EXPECT_EQ(notificationsWithCode(Notification::JobFinished).at(0).flag, 1);
  expectEnd(replies, "Operation aborted.");
}

// BREAK during the write pass: area 2 never gets its update. With no error so
// far the job must not end as a success; a cut area is an error like any other.
TEST_F(FirmwareWriteTest, BreakDuringTheWritePassIsNeverASuccess) {
  struct Case {
    AreaEvent breakAt;  // on area 1
    std::vector<std::string> finished;
  };
  const Case cases[] = {
      {AreaEvent::AreaProgrammedOK,
       {"Function Failed - Job aborted.", "Job aborted and Quorix guard ready to start new job !"}},
      {AreaEvent::AreaProgramStarted,
       {"\"Write Firmware\" function completed with 1 error(s).\r\rLeft erased, restore area(s) 1.",
        "Job aborted and Quorix guard ready to start new job !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(areaEventName(c.breakAt));
    start();
    selectAreas("SPP");
    Bytes wanted = flashWithChangedArea(1);
    const Bytes changed2 = flashWithChangedArea(2);
    std::copy(changed2.begin() + kArea2, changed2.begin() + kArea3, wanted.begin() + kArea2);
    host.onAreaEvent = [this, &c](AreaEvent e, int area) {
      if (e == c.breakAt && area == 1) guard->requestBreak();
    };
    const auto replies = write("WFW", wanted);
    host.onAreaEvent = nullptr;

    EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), ElementsAre(1));
    EXPECT_THAT(replies, Not(Contains("\"Write Firmware\" function completed successful.")));
    EXPECT_EQ(jobFinishedTexts(), c.finished);
  }
}

TEST_F(FirmwareWriteTest, UnusableFilesEndTheJobWithTheirNameAndAnAbortReport) {
  start();
  selectAreas("PP");
  // A folder given as the programming file is as unusable as a missing file;
  // the line after the name says why.
  const std::pair<std::string, std::string> unusables[] = {
      {path("absent.bin"), "No such file or directory"}, {path(""), "is a directory"}};
  for (const auto& [unusable, why] : unusables) {
    guard->setFirstFileName(unusable);
    auto replies = run("WFW");
    EXPECT_THAT(replies, ElementsAre("WFW", "PROGRAMMING FILE " + unusable,
                                     "*** EXCEPTION ON PROGRAMMING FILE " + unusable,
                                     unusable + ": " + why, "Operation aborted."));
    EXPECT_THAT(jobFinishedTexts(),
                ElementsAre("Job aborted and Quorix guard ready to start new job !"));
  }

  start("", path("missing/quorix.LRF"));
  writeFile(path("program.bin"), flash());
  guard->setFirstFileName(path("program.bin"));
  auto replies = run("PFW");
  EXPECT_THAT(replies,
              ElementsAre("PFW", "*** EXCEPTION ON TEMPORARY FILE " + path("missing/quorix.LRF"),
                          "Operation aborted."));
  EXPECT_THAT(jobFinishedTexts(),
              ElementsAre("Job aborted and Quorix guard ready to start new job !"));
}

// On top-boot chips areas 0-3 share one sector, erased once for all four.
// A write cut while it programs area 0 leaves areas 1-3 erased: every such
// area is named, in one console line a restore can take, and in the end box.
// Writing the old content back into exactly those areas gives the old flash.
TEST_F(FirmwareWriteTest, CutInsideTheSharedSectorNamesEveryAreaLeftErased) {
  struct Case {
    std::string chip;
    std::string fault;             // none: a BREAK on area 0's event
    AreaEvent breakAt;
    std::string named;             // the console line's list
    std::vector<int32_t> endCodes; // of the notification that carries the end box
    std::string endBox;
  };
  const std::vector<int32_t> finished{static_cast<int32_t>(Notification::JobFinished)};
  const Case cases[] = {
      {"bt", "", AreaEvent::AreaProgramStarted, "0 1 2 3", finished,
       "\"Write Firmware\" function completed with 1 error(s).\r\rLeft erased, restore area(s) "
       "0-3."},
      {"m29at", "", AreaEvent::AreaProgrammedOK, "1 2 3", finished,
       "Function Failed - Job aborted.\r\rLeft erased, restore area(s) 1-3."},
      {"bt", ",program-fail=0", AreaEvent::AreaProgramStarted, "0 1 2 3",
       {static_cast<int32_t>(Notification::StoppedOnError)},
       "Process stopped on error.\r\rLeft erased, restore area(s) 0-3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip + c.fault + " " + areaEventName(c.breakAt));
    const std::string receiver = "chip=" + c.chip + ",protect=none,flash=" + path("flash.bin");
    writeFile(path("flash.bin"), makeSimulator("chip=" + c.chip)->flash().image());
    start(receiver + c.fault);
    guard->setStopOnError(!c.fault.empty());
    selectAreas("PPPP");
    const Bytes before = flash();
    if (c.fault.empty())
      host.onAreaEvent = [this, &c](AreaEvent e, int area) {
        if (e == c.breakAt && area == 0) guard->requestBreak();
      };
    const auto replies = write("WFW", flashWithChangedArea(1));
    host.onAreaEvent = nullptr;

    EXPECT_EQ(flashRange(table.offsets[1], table.offsets[4]),
              Bytes(table.offsets[4] - table.offsets[1], 0xFF));
    EXPECT_THAT(replies, Contains("AREA(S) LEFT ERASED OR PARTLY PROGRAMMED: " + c.named));
    EXPECT_THAT(replies, Contains("RESTORE THESE AREAS FROM THE BACKUP OF THIS WRITE"));
    const auto ended = notificationsWithCode(static_cast<Notification>(c.endCodes.front()));
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.front().getText(), c.endBox);

    // The old content of the named areas, written back, is the old flash.
    start(receiver);
    selectAreas("PPPP");
    expectEnd(write("WFW", before), "\"Write Firmware\" function completed successful.");
    EXPECT_EQ(flash(), before);
  }
}

// A sector that will not erase is tried once per pass, not once for every
// area that shares it: each try waits out the erase timeout.
TEST_F(FirmwareWriteTest, FailingSharedSectorIsErasedOncePerPass) {
  start("chip=bt,protect=none,erase-fail=2");
  selectAreas("PPPP");
  Bytes wanted = flash();
  for (int area : {0, 1, 2, 3}) {
    const Bytes changed = flashWithChangedArea(area);
    std::copy(changed.begin() + table.offsets[area], changed.begin() + table.offsets[area + 1],
              wanted.begin() + table.offsets[area]);
  }
  const auto replies = write("WFW", wanted);

  EXPECT_EQ(sim->flash().eraseCount(), 1u);
  EXPECT_THAT(areasWith(AreaEvent::AreaEraseFailed), ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(replies, Contains("AREA(S) LEFT ERASED OR PARTLY PROGRAMMED: 0 1 2 3"));
  expectEnd(replies, "\"Write Firmware\" function completed with 4 error(s).\r\rLeft erased, "
                     "restore area(s) 0-3.");
}

// The desktop program's working image sits in its files folder, where a file
// dialog offers it: as the programming file it would become the flash during
// the check pass, and the write would call nothing programmed a success.
TEST_F(FirmwareWriteTest, WorkingImageIsRefusedAsTheProgrammingFile) {
  start();
  selectAreas("SSSP");
  ASSERT_EQ(write("PFW", flash()).back(), "Preview \"Write Firmware\" function completed successful.");
  Bytes image = readFile(path("quorix.LRF"));
  image[kArea3] ^= 0x01;  // a file one bit apart from the flash
  writeFile(path("quorix.LRF"), image);
  std::filesystem::create_hard_link(path("quorix.LRF"), path("alias.bin"));
  const Bytes before = flash();
  for (const std::string& name : {path("quorix.LRF"), path("alias.bin")}) {
    guard->setFirstFileName(name);
    const auto replies = run("WFW");
    EXPECT_THAT(replies, Contains(name + ": the file is the working image, which the check pass overwrites"));
    expectEnd(replies, "Operation aborted.");
    EXPECT_EQ(readFile(path("quorix.LRF")), image);
    EXPECT_EQ(flash(), before);
  }
}

}  // namespace

}  // namespace quorix
