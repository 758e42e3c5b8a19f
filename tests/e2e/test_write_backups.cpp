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

// Keeps every backup in memory, or refuses them all.
class RecordingBackups : public JobBackups {
public:
  struct Flash {
    std::string chip;
    std::vector<BackedUpArea> areas;
    Bytes image;
  };
  BackupResult saveFlash(const std::string& chip, const std::vector<BackedUpArea>& areas,
                         const Bytes& image) override {
    std::lock_guard<std::mutex> lock(mutex);
    flash.push_back({chip, areas, image});
    return result("flash.bin");
  }
  BackupResult saveEeprom(const std::string&, const Bytes& bytes) override {
    std::lock_guard<std::mutex> lock(mutex);
    eeprom.push_back(bytes);
    return result("eeprom.bin");
  }
  BackupResult result(const std::string& file) const { return {file, refusal}; }

  std::mutex mutex;
  std::vector<Flash> flash;
  std::vector<Bytes> eeprom;
  std::string refusal;  // set: every save fails with it
};

class WriteBackupsTest : public SimGuardFixture {
protected:
  void startWithBackups(const std::string& simOptions = "") {
    start(simOptions);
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
  EXPECT_THAT(backups.flash, IsEmpty());

  const auto replies = writeChangedArea3();
  ASSERT_EQ(backups.flash.size(), 1u);
  const RecordingBackups::Flash& saved = backups.flash.front();
  EXPECT_EQ(saved.chip, "AM29LV800BB");
  ASSERT_EQ(saved.areas.size(), 1u);
  const BackedUpArea& area = saved.areas.front();
  EXPECT_EQ(area.area, kArea3);
  EXPECT_EQ(area.offset, table.offsets[kArea3]);
  EXPECT_EQ(area.busAddress, 0x7FE00000u + table.offsets[kArea3]);
  const Bytes areaBefore(before.begin() + area.offset, before.begin() + area.offset + area.size);
  EXPECT_EQ(saved.image.size(), before.size());  // as long as the flash: an ordinary image
  EXPECT_EQ(Bytes(saved.image.begin() + area.offset, saved.image.begin() + area.offset + area.size),
            areaBefore);
  EXPECT_THAT(replies, Contains("BACKUP OF FLASH AREAS 3 - flash.bin"));
  EXPECT_EQ(lastJobFinished(), "\"Write Firmware\" function completed successful.");
  EXPECT_EQ(flash(), readFile(path("program.bin")));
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
  EXPECT_THAT(run("EEWRITE"), Contains("BACKUP OF EEPROM - eeprom.bin"));
  run("EEERASE");
  ASSERT_EQ(backups.eeprom.size(), 2u);
  EXPECT_EQ(backups.eeprom[0], original);
  EXPECT_EQ(backups.eeprom[1], wanted);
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
    EXPECT_THAT(backups.eeprom, IsEmpty());
    EXPECT_THAT(replies, Contains(HasSubstr("EEPROM READ ERROR")));
    EXPECT_THAT(replies, Not(Contains(HasSubstr("EEPROM WRITE"))));
    EXPECT_THAT(replies, Not(Contains(HasSubstr("EEPROM ERASE"))));
    EXPECT_THAT(replies, Not(Contains(HasSubstr("DOES NOT ANSWER"))));  // no page was tried
  }
  const auto finished = jobFinishedTexts();
  EXPECT_THAT(finished, Contains("Erasing configuration EEprom failed: it could not be backed up, "
                                 "nothing was erased."));
}

}  // namespace
}  // namespace quorix
