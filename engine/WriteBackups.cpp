#include "WriteBackups.h"

#include "FileByteSource.h"
#include "HexText.h"
#include "JobEnding.h"

namespace quorix {

namespace {

// A backup's name says which receiver it came from: the flash chip its
// signature named, or the selected receiver when no signature was read.
std::string chipLabel(const GuardCore& core) {
  return core.recognisedChip.empty() ? std::string(core.board().name) : core.recognisedChip;
}

std::vector<BackedUpArea> areasToErase(const FlashAreas& areas) {
  std::vector<BackedUpArea> erased;
  for (int k = 0; k < areas.count(); ++k) {
    if (!areas.has(k, AreaBits::NeedsUpdate) || areas.has(k, AreaBits::WriteProtected)) continue;
    erased.push_back({k, areas.offset(k), areas.size(k), areas.start(k)});
  }
  return erased;
}

std::string areaNumbers(const std::vector<BackedUpArea>& areas) {
  std::string text;
  for (const BackedUpArea& a : areas) text += (text.empty() ? "" : " ") + std::to_string(a.area);
  return text;
}

// The flash bytes of the areas at their offsets, from the temporary image,
// in a file as long as the flash, so that writing it back is an ordinary
// write of a whole image; other bytes stay 0xFF. Empty when the image
// cannot be read.
std::vector<uint8_t> imageOfAreas(const std::string& imageFile, uint32_t flashSize,
                                  const std::vector<BackedUpArea>& areas, std::string& failure) {
  FileByteSource image;
  if (const IoStatus opened = image.openForReading(imageFile); !opened) {
    failure = imageFile + ": " + opened.message();
    return {};
  }
  std::vector<uint8_t> bytes(flashSize, 0xFF);
  for (const BackedUpArea& a : areas) {
    if (!image.readAt(a.offset, bytes.data() + a.offset, a.size).complete()) {
      failure = imageFile + ": cannot read the flash content of area " + std::to_string(a.area);
      return {};
    }
  }
  return bytes;
}

}  // namespace

bool backUpAreasBeforeErase(GuardCore& core, const FlashAreas& areas) {
  JobBackups* backups = core.backups.load();
  if (backups == nullptr) return true;
  const std::vector<BackedUpArea> erased = areasToErase(areas);
  if (erased.empty()) return true;  // nothing will be erased
  std::string failure;
  const std::vector<uint8_t> image =
      imageOfAreas(core.temporaryImageFile, areas.endOffset(areas.count() - 1), erased, failure);
  BackupResult result{"", failure};
  if (failure.empty()) result = backups->saveFlash(chipLabel(core), erased, image);
  if (result.saved()) {
    core.replyWhole("BACKUP OF FLASH AREAS " + areaNumbers(erased) + " - " + result.file);
    return true;
  }
  core.replyWhole("*** BACKUP NOT SAVED: " + result.failure, "*** ");
  endJob(core, {"Function Failed - the backup could not be saved, nothing was written.",
                StatusStyle::Failure, JobEnding::Flag::Clear, JobEnding::Console::Echo});
  return false;
}

bool backUpEepromBeforeWrite(GuardCore& core, const std::function<EepromReadResult()>& read,
                             const char* failureSentence) {
  JobBackups* backups = core.backups.load();
  if (backups == nullptr) return true;
  const EepromReadResult content = read();
  BackupResult result;
  if (content.count < kEepromSize) {
    core.reply("EEPROM READ ERROR (" + hex8(content.code) + ") @ " + std::to_string(content.count));
    result.failure = "the EEPROM could not be read";
  } else {
    result = backups->saveEeprom(chipLabel(core), content.bytes);
  }
  if (result.saved()) {
    core.replyWhole("BACKUP OF EEPROM - " + result.file);
    return true;
  }
  core.replyWhole("*** BACKUP NOT SAVED: " + result.failure, "*** ");
  if (!core.breakRaised()) endJob(core, {failureSentence, StatusStyle::Failure});
  return false;
}

}  // namespace quorix
