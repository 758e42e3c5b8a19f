// SPDX-License-Identifier: GPL-2.0-or-later
#include "WriteBackups.h"

#include "EepromTransfer.h"
#include "FileByteSource.h"
#include "FirmwareIdentification.h"
#include "HexText.h"
#include "JobEnding.h"

namespace quorix {

namespace {

// What every backup says about the receiver it came from: the board, and
// the flash chip its signature named (empty when none was read).
Backup receiverBackup(const GuardCore& core, BackupKind kind) {
  Backup backup;
  backup.kind = kind;
  backup.board = std::string(core.board().name);
  backup.boardSelection = selectionOf(core.board());
  backup.chip = core.recognisedChip;
  return backup;
}

std::string areaNumbers(const std::vector<int>& areas) {
  std::string text;
  for (int k : areas) text += (text.empty() ? "" : " ") + std::to_string(k);
  return text;
}

// The areas' flash bytes from the temporary image; false with `failure`
// set when the image cannot give them.
bool takeAreasFromImage(const std::string& imageFile, const FlashAreas& areas,
                        const std::vector<int>& erased, Backup& backup, std::string& failure) {
  FileByteSource image;
  if (const IoStatus opened = image.openForReading(imageFile); !opened) {
    failure = imageFile + ": " + opened.message();
    return false;
  }
  for (int k : erased) {
    BackupArea area{k, areas.offset(k), areas.start(k), std::vector<uint8_t>(areas.size(k))};
    if (!image.readAt(area.offset, area.bytes.data(), area.bytes.size()).complete()) {
      failure = imageFile + ": cannot read the flash content of area " + std::to_string(k);
      return false;
    }
    backup.areas.push_back(std::move(area));
  }
  return true;
}

// The firmware the receiver runs, from the areas whose flash content the
// image holds (the check pass has just read or confirmed them); empty when
// none of them names it.
std::string firmwareOfCachedAreas(const std::string& imageFile, const FlashAreas& areas) {
  FileByteSource image;
  if (!image.openForReading(imageFile)) return "";
  std::vector<uint8_t> bytes;
  for (int k = 0; k < areas.count(); ++k) {
    if (!areas.has(k, AreaBits::Cached)) continue;
    std::vector<uint8_t> area(areas.size(k));
    if (!image.readAt(areas.offset(k), area.data(), area.size()).complete()) continue;
    bytes.insert(bytes.end(), area.begin(), area.end());
  }
  return findFirmwareIdentificationIn(bytes).value_or("");
}

}  // namespace

bool backUpAreasBeforeErase(GuardCore& core, const FlashAreas& areas,
                            const std::vector<int>& erased) {
  JobBackups* backups = core.backups.load();
  if (backups == nullptr || erased.empty()) return true;  // nothing to keep
  Backup backup = receiverBackup(core, BackupKind::Flash);
  backup.firmware = firmwareOfCachedAreas(core.temporaryImageFile, areas);
  std::string failure;
  BackupResult result{"", ""};
  if (takeAreasFromImage(core.temporaryImageFile, areas, erased, backup, failure))
    result = backups->save(backup);
  else
    result.failure = failure;
  if (result.saved()) {
    core.replyWhole("BACKUP OF FLASH AREAS " + areaNumbers(erased) + " - " + result.file);
    for (const std::string& note : result.notes) core.replyWhole(note);
    return true;
  }
  core.replyWhole("*** BACKUP NOT SAVED: " + result.failure, "*** ");
  endJob(core, {"Function Failed - the backup could not be saved, nothing was written.",
                StatusStyle::Failure, JobEnding::Flag::Clear, JobEnding::Console::Echo});
  return false;
}

bool backUpEepromBeforeWrite(GuardCore& core, Target& target, const char* failureSentence) {
  JobBackups* backups = core.backups.load();
  if (backups == nullptr) return true;
  // A single read on a noisy link would keep wrong bytes as the only copy
  // of what the write destroys: every byte is read until two reads agree.
  core.link.stepsTotal.fetch_add(kEepromSize * 2);
  ReadVerification verification{true};
  const EepromReadResult content = readEepromVerified(target, verification);
  BackupResult result;
  if (content.count == kEepromSize) core.reportVerifiedRead(verification, "BYTE");
  if (content.count < kEepromSize) {
    core.reply("EEPROM READ ERROR (" + hex8(content.code) + ") @ " + std::to_string(content.count));
    result.failure = content.code == EepromCode::ReadBytesDisagree
                         ? "the EEPROM reads do not agree at address " + hex4(content.count)
                         : "the EEPROM could not be read";
  } else {
    Backup backup = receiverBackup(core, BackupKind::Eeprom);
    backup.eeprom = content.bytes;
    result = backups->save(backup);
  }
  if (result.saved()) {
    core.replyWhole("BACKUP OF EEPROM - " + result.file);
    for (const std::string& note : result.notes) core.replyWhole(note);
    return true;
  }
  core.replyWhole("*** BACKUP NOT SAVED: " + result.failure, "*** ");
  if (!core.breakRaised()) endJob(core, {failureSentence, StatusStyle::Failure});
  return false;
}

}  // namespace quorix
