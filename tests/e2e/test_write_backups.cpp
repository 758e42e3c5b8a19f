// SPDX-License-Identifier: GPL-2.0-or-later
// Backups before writes: the guard hands what a write will overwrite to the
// front end's JobBackups first, and does not write when that fails.
#include <gmock/gmock.h>

#include <mutex>

#include "SimGuardFixture.h"

namespace quorix {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr size_t kEepromBytes = 2048;
constexpr int kArea3 = 3;

// Keeps every backup in memory and as a backup file in `folder`, or refuses
// them all.
class RecordingBackups : public JobBackups {
public:
  BackupResult save(const Backup& given) override {
    std::lock_guard<std::mutex> lock(mutex);
    Backup backup = given;
    backup.saved = "2026-12-13 10:00:00";
    if (!refusal.empty()) return {"", refusal, {}};
    const std::string kind = backup.kind == BackupKind::Flash ? "flash" : "eeprom";
    const std::string file = folder + "/" + kind + std::to_string(saved.size()) + ".bin";
    writeFile(file, encodeBackup(backup));
    saved.push_back(backup);
    files.push_back(file);
    return {file, "", {}};
  }
  std::vector<Backup> ofKind(BackupKind kind) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Backup> out;
    for (const Backup& b : saved)
      if (b.kind == kind) out.push_back(b);
    return out;
  }
  std::vector<Backup> flash() { return ofKind(BackupKind::Flash); }
  std::vector<Bytes> eeprom() {
    std::vector<Bytes> out;
    for (const Backup& b : ofKind(BackupKind::Eeprom)) out.push_back(b.eeprom);
    return out;
  }

  std::string folder;
  std::mutex mutex;
  std::vector<Backup> saved;
  std::vector<std::string> files;
  std::string refusal;  // set: every save fails with it
};

std::vector<int> areaNumbers(const Backup& backup) {
  std::vector<int> numbers;
  for (const BackupArea& a : backup.areas) numbers.push_back(a.area);
  return numbers;
}

class WriteBackupsTest : public SimGuardFixture {
protected:
  void startWithBackups(const std::string& simOptions = "") {
    start(simOptions);
    backups.folder = folder.path("");
    guard->setJobBackups(&backups);
  }
  // The flash with area 3 changed, written with areas 2 to 4 on PGM.
  std::vector<std::string> writeChangedArea3() {
    Bytes wanted = flash();
    for (uint32_t o = table.offsets[kArea3]; o < table.offsets[kArea3 + 1]; ++o)
      wanted[o] = static_cast<uint8_t>(o * 7);
    writeFile(path("program.bin"), wanted);
    guard->setFirstFileName(path("program.bin"));
    selectAreas("SSPPP");
    return run("WFW");
  }
  std::string lastJobFinished() const {
    const auto texts = jobFinishedTexts();
    return texts.empty() ? "" : texts.front();
  }

  RecordingBackups backups;  // outlives the guard: declared after the fixture's members
};

// Only the area the write erases, with the flash's bytes from before, named
// after the chip the signature found; the preview erases nothing and saves
// nothing.
TEST_F(WriteBackupsTest, WriteSavesExactlyTheAreasItErasesFirst) {
  startWithBackups();
  run("SIGNATURE");
  const Bytes before = flash();
  writeFile(path("same.bin"), before);
  guard->setFirstFileName(path("same.bin"));
  selectAreas("SSPPP");
  run("PFW");

  EXPECT_THAT(backups.flash(), IsEmpty());

  const auto replies = writeChangedArea3();
  ASSERT_EQ(backups.flash().size(), 1u);
  const Backup saved = backups.flash().front();
  EXPECT_EQ(saved.chip, "AM29LV800BB");
  EXPECT_EQ(saved.board, "DSX6071/6072");
  EXPECT_EQ(saved.boardSelection, 0);
  ASSERT_EQ(saved.areas.size(), 1u);
  const BackupArea& area = saved.areas.front();
  EXPECT_EQ(area.area, kArea3);
  EXPECT_EQ(area.offset, table.offsets[kArea3]);
  EXPECT_EQ(area.busAddress, 0x7FE00000u + table.offsets[kArea3]);
  const Bytes areaBefore(before.begin() + area.offset,
                         before.begin() + area.offset + (table.offsets[kArea3 + 1] - area.offset));
  EXPECT_EQ(area.bytes, areaBefore);  // only the area: no 0xFF filler that could be written back
  EXPECT_THAT(replies, Contains("BACKUP OF FLASH AREAS 3 - " + backups.files.front()));
  EXPECT_EQ(lastJobFinished(), "\"Write Firmware\" function completed successful.");
  EXPECT_EQ(flash(), readFile(path("program.bin")));
}

// The backup lists the areas the write really erases, not the ones that
// needed an update: an area the file ends before is left alone, and so is an
// area whose sector holds one the write must keep.
TEST_F(WriteBackupsTest, TheBackupHoldsOnlyTheAreasReallyErased) {
  startWithBackups("protect=none");
  run("SIGNATURE");
  Bytes wanted = flash();
  for (int area : {3, 5})
    for (uint32_t o = table.offsets[area]; o < table.offsets[area + 1]; ++o) wanted[o] ^= 0x5A;
  wanted.resize(table.offsets[5] + 0x100);  // ends inside area 5
  writeFile(path("short.bin"), wanted);
  guard->setFirstFileName(path("short.bin"));
  selectAreas("PPPPPPPPPPPPPPPPPPP");
  run("WFW");
  ASSERT_EQ(backups.flash().size(), 1u);
  EXPECT_EQ(areaNumbers(backups.flash().front()), std::vector<int>{3});

  // Top boot: areas 0-3 share a sector; with area 1 on SKIP, area 3 is not erased.
  backups.saved.clear();
  startWithBackups("chip=bt,protect=none");
  run("SIGNATURE");
  wanted = flash();
  for (uint32_t o = table.offsets[3]; o < table.offsets[4]; ++o) wanted[o] ^= 0x5A;
  writeFile(path("bt.bin"), wanted);
  guard->setFirstFileName(path("bt.bin"));
  selectAreas("PSPP");
  run("WFW");
  EXPECT_THAT(backups.flash(), IsEmpty());
}

TEST_F(WriteBackupsTest, ABackupThatIsNotSavedStopsTheWriteBeforeAnyErase) {
  startWithBackups();
  backups.refusal = "backups/x.bin: No space left on device";
  const Bytes before = flash();
  const auto replies = writeChangedArea3();
  EXPECT_EQ(flash(), before);
  EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), IsEmpty());
  EXPECT_THAT(replies, Contains("*** BACKUP NOT SAVED: backups/x.bin: No space left on device"));
  const auto finished = notificationsWithCode(Notification::JobFinished);
  ASSERT_FALSE(finished.empty());
  EXPECT_EQ(finished.front().getText(),
            "Function Failed - the backup could not be saved, nothing was written.");
  EXPECT_EQ(finished.front().value, StatusStyle::Failure);
}

// The EEPROM is read and saved before it is written or erased; when that
// read or save fails, nothing reaches the EEPROM.
TEST_F(WriteBackupsTest, EepromWriteAndEraseBackUpTheWholeEepromFirst) {
  const Bytes original = randomBytes(kEepromBytes, 5), wanted = randomBytes(kEepromBytes, 6);
  writeFile(path("E.bin"), original);
  writeFile(path("w.bin"), wanted);
  startWithBackups("eeprom=" + path("E.bin"));
  guard->setEepromLoadFile(path("w.bin"));
  EXPECT_THAT(run("EEWRITE"), Contains(HasSubstr("BACKUP OF EEPROM - ")));
  run("EEERASE");
  ASSERT_EQ(backups.eeprom().size(), 2u);
  EXPECT_EQ(backups.eeprom()[0], original);
  EXPECT_EQ(backups.eeprom()[1], wanted);
  EXPECT_EQ(sim->eeprom().eeprom().contents(), Bytes(kEepromBytes, 0xFF));

  backups.refusal = "no room";
  run("EEWRITE");
  EXPECT_EQ(sim->eeprom().eeprom().contents(), Bytes(kEepromBytes, 0xFF));
  EXPECT_EQ(lastJobFinished(),
            "Error writing configuration EEprom: it could not be backed up, nothing was written.");
}

TEST_F(WriteBackupsTest, AnEepromThatCannotBeReadIsNotWritten) {
  writeFile(path("w.bin"), randomBytes(kEepromBytes, 7));
  startWithBackups("eeprom-absent");
  guard->setEepromLoadFile(path("w.bin"));
  for (const char* command : {"EEWRITE", "EEERASE"}) {
    SCOPED_TRACE(command);
    const auto replies = run(command);
    EXPECT_THAT(backups.eeprom(), IsEmpty());
    EXPECT_THAT(replies, Contains(HasSubstr("EEPROM READ ERROR")));
    EXPECT_THAT(replies, Not(Contains(HasSubstr("EEPROM WRITE"))));
    EXPECT_THAT(replies, Not(Contains(HasSubstr("EEPROM ERASE"))));
    EXPECT_THAT(replies, Not(Contains(HasSubstr("DOES NOT ANSWER"))));  // no page was tried
  }
  const auto finished = jobFinishedTexts();
  EXPECT_THAT(finished, Contains("Erasing configuration EEprom failed: it could not be backed up, "
                                 "nothing was erased."));
}


// On a noisy link the backup is the only copy of the old EEPROM once the
// erase has run: it is either exactly the old content or nothing is erased.
TEST_F(WriteBackupsTest, ANoisyEepromEraseKeepsAnExactBackupOrErasesNothing) {
  const Bytes original = randomBytes(kEepromBytes, 11);
  writeFile(path("E.bin"), original);
  startWithBackups("noise=0.002,eeprom=" + path("E.bin"));
  const auto replies = run("EEERASE");
  const std::vector<Bytes> saved = backups.eeprom();
  if (saved.empty()) {
    EXPECT_EQ(sim->eeprom().eeprom().contents(), original);
    EXPECT_THAT(replies, Contains(HasSubstr("*** BACKUP NOT SAVED")));
  } else {
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front(), original);
  }
  EXPECT_THAT(replies, Contains(HasSubstr("VERIFIED READ - EVERY BYTE READ TWICE")));  // the backup read was verified
}

// The file itself says it is a backup: "Write Firmware" refuses it under
// any name, with every area on PGM, and touches nothing.
TEST_F(WriteBackupsTest, WriteFirmwareRefusesABackupFileUnderAnyName) {
  startWithBackups("protect=none");
  run("SIGNATURE");
  const Bytes before = flash();
  writeChangedArea3();
  ASSERT_EQ(backups.files.size(), 1u);
  const Bytes written = flash();
  writeFile(path("firmware.bin"), readFile(backups.files.front()));  // a renamed copy
  selectAreas("PPPPPPPPPPPPPPPPPPP");
  for (const std::string& file : {backups.files.front(), path("firmware.bin")}) {
    guard->setFirstFileName(file);
    for (const char* command : {"WFW", "PFW"}) {
      SCOPED_TRACE(std::string(command) + " " + file);
      const auto replies = run(command);
      EXPECT_EQ(flash(), written);
      EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), IsEmpty());
      EXPECT_THAT(replies, Contains(file + ": this is a backup: use Restore backup"));
      EXPECT_EQ(lastJobFinished(),
                "Function Failed - this is a backup: use Restore backup, nothing was written.");
    }
  }
  EXPECT_EQ(backups.files.size(), 1u);
  (void)before;
}

struct Receiver {
  const char* simOptions;
  int selection;
  const char* chip;
};

class RestoreTest : public WriteBackupsTest, public testing::WithParamInterface<Receiver> {
protected:
  GuardMessage restore(const std::string& file, uint32_t areaMask = 0) {
    guard->setFirstFileName(file);
    return makeCommand("RESTORE", 0, 0, areaMask);
  }
};

// A write of a changed area, then Restore of its backup: the flash is byte
// for byte what it was, the user's area modes are as they were, and what the
// restore overwrote was backed up in turn.
TEST_P(RestoreTest, RestoreOfAWriteBackupGivesTheFlashAsBefore) {
  const Receiver receiver = GetParam();
  startWithBackups(std::string(receiver.simOptions) + ",protect=none");
  setHardware(receiver.selection);
  run("SIGNATURE");
  const Bytes before = flash();
  Bytes wanted = before;
  for (uint32_t o = table.offsets[kArea3]; o < table.offsets[kArea3 + 1]; ++o) wanted[o] ^= 0xA5;
  writeFile(path("program.bin"), wanted);
  guard->setFirstFileName(path("program.bin"));
  setAllAreas(table.modes, AreaBits::Pgm);
  run("WFW");
  ASSERT_EQ(flash(), wanted);
  ASSERT_EQ(backups.files.size(), 1u);
  const std::string backup = backups.files.front();
  EXPECT_EQ(backups.flash().front().chip, receiver.chip);

  selectAreas("SSCP");  // what the user has set for other jobs
  const FlashAreaTable userTable = table;
  const auto replies = run(restore(backup));
  EXPECT_EQ(flash(), before);
  EXPECT_EQ(lastJobFinished(), "Restore backup function completed successful.");
  EXPECT_THAT(replies, Contains(HasSubstr("RESTORED AND VERIFIED: FLASH AREA(S)")));
  for (int k = 0; k < kAreaSlots; ++k) EXPECT_EQ(areaMode(table.modes[k]), areaMode(userTable.modes[k]));
  ASSERT_EQ(backups.flash().size(), 2u);  // the restore can be undone
  run(restore(backups.files.back()));
  EXPECT_EQ(flash(), wanted);
}

INSTANTIATE_TEST_SUITE_P(
    ReceiversAndChips, RestoreTest,
    testing::Values(Receiver{"receiver=dsx", 0, "AM29LV800BB"},
                    Receiver{"receiver=dsx,chip=bt", 0, "AM29LV800BT"},
                    Receiver{"receiver=dsi", 1, "AM29F400BB"},
                    Receiver{"receiver=dsi,chip=bt", 1, "AM29F800BT"}),
    [](const testing::TestParamInfo<Receiver>& info) { return std::string(info.param.chip); });

class RestoreRefusalTest : public RestoreTest {
protected:
  // A backup of area 3 of a DSX with a bottom-boot chip.
  std::string dsxBackup() {
    startWithBackups("protect=none");
    run("SIGNATURE");
    writeChangedArea3();
    EXPECT_EQ(backups.files.size(), 1u);
    return backups.files.empty() ? "" : backups.files.front();
  }
};

// A backup of another receiver kind, or of another chip layout, is refused
// with both named, and the flash is not touched.
TEST_F(RestoreRefusalTest, ABackupOfAnotherReceiverOrChipIsRefusedWithNothingWritten) {
  const std::string backup = dsxBackup();
  struct Case {
    const char* simOptions;
    int selection;
    const char* receiverNamed;
  };
  for (const Case& c : {Case{"receiver=dsi", 0, "DSI185D (AM29F400BB)"},
                        Case{"receiver=dsi", 1, "the selected receiver is a DSI185D"},
                        Case{"chip=bt", 0, "DSX6071/6072 (AM29LV800BT)"}}) {
    SCOPED_TRACE(std::string(c.simOptions) + " " + std::to_string(c.selection));
    startWithBackups(std::string(c.simOptions) + ",protect=none");
    setHardware(c.selection);
    const Bytes before = flash();
    const auto replies = run(restore(backup));
    // Long lines go over several replies, cut at a blank, continued after "*** ".
    std::string console;
    for (const std::string& line : replies)
      console += " " + (line.rfind("*** ", 0) == 0 ? line.substr(4) : line);
    EXPECT_EQ(flash(), before);
    EXPECT_THAT(areasWith(AreaEvent::AreaEraseStarted), IsEmpty());
    EXPECT_NE(console.find("DSX6071/6072 (AM29LV800BB)"), std::string::npos) << console;
    EXPECT_NE(console.find(c.receiverNamed), std::string::npos) << console;
    EXPECT_EQ(lastJobFinished(), "Restore backup refused, nothing was written.");
  }
}

// A damaged backup (cut short, a byte changed) is refused before the link is
// used; a chosen subset writes only those areas.
TEST_F(RestoreRefusalTest, ADamagedBackupIsRefusedAndASubsetWritesOnlyItsAreas) {
  const std::string backup = dsxBackup();
  Bytes bytes = readFile(backup);
  bytes.back() ^= 1;
  writeFile(path("changed.bin"), bytes);
  bytes.pop_back();
  writeFile(path("cut.bin"), bytes);
  const Bytes written = flash();
  for (const char* name : {"changed.bin", "cut.bin"}) {
    SCOPED_TRACE(name);
    const auto replies = run(restore(path(name)));
    EXPECT_EQ(flash(), written);
    EXPECT_THAT(replies, Contains(HasSubstr("the backup is damaged")));
  }
  run(restore(backup, 1u << 5));  // area 5: not in the backup
  EXPECT_EQ(flash(), written);
  EXPECT_EQ(lastJobFinished(), "Restore backup refused, nothing was written.");
}

// An EEPROM backup restores the EEPROM it was taken from.
TEST_F(WriteBackupsTest, RestoreOfAnEepromBackupGivesTheOldEeprom) {
  const Bytes original = randomBytes(kEepromBytes, 21);
  writeFile(path("E.bin"), original);
  writeFile(path("w.bin"), randomBytes(kEepromBytes, 22));
  startWithBackups("eeprom=" + path("E.bin"));
  guard->setEepromLoadFile(path("w.bin"));
  run("EEWRITE");
  ASSERT_EQ(backups.files.size(), 1u);
  guard->setFirstFileName(backups.files.front());
  run("RESTORE");
  EXPECT_EQ(sim->eeprom().eeprom().contents(), original);
  EXPECT_EQ(lastJobFinished(), "Restore backup function completed successful.");
}

}  // namespace
}  // namespace quorix
