// SPDX-License-Identifier: GPL-2.0-or-later
// RESTORE: writes a backup back onto the receiver it was taken from. The
// front end selects the backup's board first (SETHARDWARE) and hands the
// backup as the first file; the command's value chooses areas (bit k: area
// k; 0: all the backup holds).
#include <filesystem>

#include "BackupFile.h"
#include "ByteOrder.h"
#include "EepromTransfer.h"
#include "FileSave.h"
#include "FirmwareWriteJob.h"
#include "HexText.h"
#include "JobEnding.h"
#include "Jobs.h"
#include "Signature.h"
#include "WriteBackups.h"

namespace quorix {

namespace {

void finish(GuardCore& core, const std::string& text, uint32_t style) {
  endJob(core, {text, style, JobEnding::Flag::Clear, JobEnding::Console::Echo});
}

// The reason goes on the console in full; the end sentence must fit the
// notification record.
void refuse(GuardCore& core, const std::string& why) {
  core.replyWhole("*** RESTORE REFUSED: " + why, "*** ");
  finish(core, "Restore backup refused, nothing was written.", StatusStyle::Failure);
}

void fail(GuardCore& core, const std::string& why, const std::string& sentence) {
  core.replyWhole("*** RESTORE FAILED: " + why, "*** ");
  finish(core, sentence, StatusStyle::Failure);
}

std::string receiverText(std::string_view board, const std::string& chip) {
  return std::string(board) + " (" + (chip.empty() ? "flash chip not known" : chip) + ")";
}

// The chips as `board`'s wiring shows them, without a console line.
SignatureNames chipsSeenThrough(GuardCore& core, const Board& board) {
  Target target(core.link, board);
  target.linkInit();
  return readChipSignature(target);
}

// What the receiver on the port is, when it is not what the selected board
// expects: the first board whose wiring recognises its chips.
std::string otherReceiverText(GuardCore& core) {
  for (int selection = 0;; ++selection) {
    const Board* board = boardForSelection(selection);
    if (board == nullptr) return "a receiver whose flash chip is not recognised";
    if (board == &core.board()) continue;
    const SignatureNames chips = chipsSeenThrough(core, *board);
    if (chips.recognised) return "a " + receiverText(board->name, chips.chip);
  }
}

// The backup must come from a receiver of this kind: the selected board is
// the backup's, and it recognises a chip with the backup chip's sector
// layout (the write's shared-sector rules depend on it).
bool receiverMatches(GuardCore& core, const Backup& backup) {
  const std::string backedUp = receiverText(backup.board, backup.chip);
  if (core.board().name != backup.board) {
    refuse(core, "the backup is of a " + backedUp + ", the selected receiver is a " +
                     std::string(core.board().name));
    return false;
  }
  const SignatureNames chips = chipsSeenThrough(core, core.board());
  core.recognisedChip = chips.recognised ? chips.chip : std::string();
  if (!chips.recognised) {
    refuse(core, "the backup is of a " + backedUp + ", this receiver is " + otherReceiverText(core));
    return false;
  }
  const SignatureNames backupChips = signatureOfChip(backup.chip);
  if (!backup.chip.empty() &&
      (!backupChips.recognised || backupChips.bootSectors != chips.bootSectors)) {
    refuse(core, "the backup is of a " + backedUp + ", this receiver is a " +
                     receiverText(core.board().name, chips.chip));
    return false;
  }
  return true;
}

// The backup's areas the command chose, each checked against the area table.
// Empty when refused.
std::vector<const BackupArea*> chosenAreas(GuardCore& core, const Backup& backup, uint32_t mask) {
  std::vector<const BackupArea*> chosen;
  for (const BackupArea& a : backup.areas) {
    if (mask != 0 && (a.area >= 32 || (mask & (1u << a.area)) == 0)) continue;
    const bool fits = a.area < core.board().areaCount &&
                      a.offset == core.areaOffsets[a.area] &&
                      a.bytes.size() == core.areaOffsets[a.area + 1] - a.offset &&
                      a.busAddress == core.board().flashBase + a.offset;
    if (!fits) {
      refuse(core, "area " + std::to_string(a.area) +
                       " of the backup does not lie where this receiver's area table has it");
      return {};  // refused
    }
    chosen.push_back(&a);
  }
  if (chosen.empty()) refuse(core, "the backup holds none of the areas asked for");
  return chosen;
}

// " 0 2 3": area numbers as the console lists them.
std::string areaList(const std::vector<int>& areas) {
  std::string text;
  for (int k : areas) {
    text += ' ';
    text += std::to_string(k);
  }
  return text;
}

std::string areaNumbers(const std::vector<const BackupArea*>& areas) {
  std::vector<int> numbers;
  for (const BackupArea* a : areas) numbers.push_back(a->area);
  return areaList(numbers);
}

void announce(GuardCore& core, const std::string& file, const Backup& backup,
              const std::string& what) {
  core.replyWhole("RESTORE " + what + " FROM " + file);
  core.replyWhole("BACKUP OF " + receiverText(backup.board, backup.chip) + " SAVED " +
                  backup.saved + ", FIRMWARE " +
                  (backup.firmware.empty() ? "NOT KNOWN" : backup.firmware));
}

// The write job works on the window's area table; a restore must not change
// the modes the user has set, so it hands the job a table of its own for the
// time it runs: the chosen areas on PGM, all others on SKIP. The window's
// table afterwards holds no cached content for the areas written.
class RestoreAreaModes {
public:
  RestoreAreaModes(GuardCore& core, const std::vector<const BackupArea*>& areas)
      : core_(core), windowModes_(core.areaModes) {
    modes_.fill(AreaBits::Skip);
    for (const BackupArea* a : areas) {
      modes_[static_cast<size_t>(a->area)] = AreaBits::Pgm;
      written_.push_back(a->area);
    }
    core.areaModes = modes_.data();
  }
  ~RestoreAreaModes() {
    core_.areaModes = windowModes_;
    for (int k : written_) windowModes_[k] &= ~(AreaBits::Cached | AreaBits::NeedsUpdate);
  }
  RestoreAreaModes(const RestoreAreaModes&) = delete;
  RestoreAreaModes& operator=(const RestoreAreaModes&) = delete;

private:
  GuardCore& core_;
  uint32_t* windowModes_;
  AreaModeWords modes_{};
  std::vector<int> written_;
};

// The chosen areas at their offsets, 0xFF elsewhere: a programming file for
// the write job, which writes only the areas on PGM.
std::vector<uint8_t> imageOf(GuardCore& core, const std::vector<const BackupArea*>& areas) {
  std::vector<uint8_t> image(core.areaOffsets[core.board().areaCount], 0xFF);
  for (const BackupArea* a : areas) std::copy(a->bytes.begin(), a->bytes.end(), image.begin() + a->offset);
  return image;
}

// A word that reads different from the backup is read again until two reads
// agree: a noisy link must not fail a restore that worked, nor pass one that
// did not.
bool wordEquals(Link& link, uint32_t address, uint32_t wanted) {
  uint32_t last = link.readWord(address);
  if (last == wanted) return true;
  for (int read = 0; read < 6; ++read) {
    const uint32_t next = link.readWord(address);
    if (next == last) return next == wanted;
    last = next;
  }
  return false;
}

bool areaEqualsBackup(Link& link, const BackupArea& area) {
  for (size_t i = 0; i + 4 <= area.bytes.size(); i += 4)
    if (!wordEquals(link, area.busAddress + static_cast<uint32_t>(i), readLittleEndian32(&area.bytes[i])))
      return false;
  return true;
}

std::vector<int> areasDifferent(GuardCore& core, const std::vector<const BackupArea*>& areas) {
  Target target(core);
  std::vector<int> different;
  for (const BackupArea* a : areas) {
    if (core.breakRaised()) break;
    if (!areaEqualsBackup(target.link(), *a)) different.push_back(a->area);
  }
  return different;
}

void restoreFlash(GuardCore& core, const std::string& file, const Backup& backup, uint32_t mask) {
  const std::vector<const BackupArea*> areas = chosenAreas(core, backup, mask);
  if (areas.empty()) return;
  announce(core, file, backup, "OF FLASH AREAS" + areaNumbers(areas));
  const std::string imageFile = core.temporaryImageFile + ".restore";
  if (const IoStatus saved = saveFile(imageFile, imageOf(core, areas)); !saved)
    return refuse(core, imageFile + ": " + saved.message());
  std::optional<int> errors;
  {
    RestoreAreaModes modes(core, areas);
    errors = FirmwareWriteJob(core, imageFile).writeWithoutEnding();
  }
  std::error_code ignored;
  std::filesystem::remove(imageFile, ignored);
  if (!errors) return;  // ended before anything was written
  if (core.breakRaised() && *errors == 0)
    return endJob(core, abortedJob("Restore backup failed - Job aborted.", JobEnding::Console::Echo));
  if (*errors > 0)
    return fail(core, std::to_string(*errors) + " AREA(S) COULD NOT BE WRITTEN BACK",
                "Restore backup failed: not every area could be written back.");
  core.reply("VERIFYING RESTORED AREAS");
  const std::vector<int> different = areasDifferent(core, areas);
  if (core.breakRaised())
    return endJob(core, abortedJob("Restore backup failed - Job aborted.", JobEnding::Console::Echo));
  if (!different.empty()) {
    return fail(core, "FLASH AREA(S)" + areaList(different) + " DIFFER FROM THE BACKUP",
                "Restore backup failed: the flash differs from the backup.");
  }
  core.replyWhole("RESTORED AND VERIFIED: FLASH AREA(S)" + areaNumbers(areas) +
                  " EQUAL THE BACKUP");
  finish(core, "Restore backup function completed successful.", StatusStyle::Success);
}

void restoreEeprom(GuardCore& core, const std::string& file, const Backup& backup) {
  if (backup.eeprom.size() != static_cast<size_t>(kEepromSize))
    return refuse(core, "the backup holds " + std::to_string(backup.eeprom.size()) +
                            " EEPROM bytes, the EEPROM " + std::to_string(kEepromSize));
  announce(core, file, backup, "OF THE EEPROM");
  core.link.beginSteps(kEepromSize);
  Target target(core);
  if (!backUpEepromBeforeWrite(core, target,
                               "Restore backup failed: the EEPROM could not be backed up, nothing "
                               "was written."))
    return;
  const uint32_t result = writeEeprom(target, backup.eeprom);
  if (result != EepromCode::AllDone) {
    core.reply("EEPROM WRITE ERROR (" + hex8(result) + ")");
    if (core.breakRaised())
      return endJob(core, abortedJob("Restore backup failed - Job aborted.", JobEnding::Console::Echo));
    return fail(core, "THE EEPROM WRITE STOPPED: THE EEPROM IS ONLY PARTLY WRITTEN",
                "Restore backup failed: the EEPROM is only partly written.");
  }
  ReadVerification verification{true};
  const EepromReadResult check = readEepromVerified(target, verification);
  if (check.count < kEepromSize || check.bytes != backup.eeprom)
    return fail(core, "THE EEPROM DOES NOT READ BACK AS THE BACKUP",
                "Restore backup failed: the EEPROM differs from the backup.");
  core.reply("RESTORED AND VERIFIED: THE EEPROM EQUALS THE BACKUP");
  finish(core, "Restore backup function completed successful.", StatusStyle::Success);
}

}  // namespace

void runRestoreBackup(GuardCore& core, const GuardMessage& command) {
  if (!requireAreaTable(core)) return;
  const std::string file = core.files.first();
  const Outcome<Backup> backup = readBackupFile(file);
  if (!backup) return refuse(core, backup.message());
  if (!receiverMatches(core, *backup)) return;
  if (backup->kind == BackupKind::Eeprom) return restoreEeprom(core, file, *backup);
  restoreFlash(core, file, *backup, command.value);
}

}  // namespace quorix
