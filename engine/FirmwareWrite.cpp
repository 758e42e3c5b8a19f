// SPDX-License-Identifier: GPL-2.0-or-later
// The write pass, the preview's end, and the three job entry points.
#include <chrono>
#include <cstdio>

#include "BackupFile.h"
#include "ByteOrder.h"
#include "FirmwareIdentification.h"
#include "FirmwareWriteJob.h"
#include "HexText.h"
#include "JobEnding.h"
#include "Jobs.h"
#include "WriteBackups.h"

namespace quorix {

namespace {

// " 0 2 3": area numbers as the console lists them.
std::string areaList(const std::vector<int>& areas) {
  std::string text;
  for (int k : areas) text += " " + std::to_string(k);
  return text;
}

// "0-3 7": area numbers with runs shortened.
std::string areaRanges(const std::vector<int>& areas) {
  std::string text;
  for (size_t i = 0; i < areas.size();) {
    size_t last = i;
    while (last + 1 < areas.size() && areas[last + 1] == areas[last] + 1) ++last;
    text += (text.empty() ? "" : " ") + std::to_string(areas[i]);
    if (last > i) text += "-" + std::to_string(areas[last]);
    i = last + 1;
  }
  return text;
}

std::string completionTimeLine(double elapsedSeconds) {
  const long elapsed = static_cast<long>(elapsedSeconds);
  char line[64];
  std::snprintf(line, sizeof line, "PROGRAMMING COMPLETION TIME %2.2ld:%2.2ld:%2.2ld",
                elapsed / 3600, (elapsed % 3600) / 60, elapsed % 60);
  return line;
}

}  // namespace

FirmwareWriteJob::FirmwareWriteJob(GuardCore& core, std::string programmingFile)
    : FirmwareWriteJob(core) {
  programmingName_ = std::move(programmingFile);
}

void FirmwareWriteJob::run(bool preview) {
  if (refuseBackupAsProgrammingFile()) return;
  if (!requireAreaTable(core_) || !prepare()) return;
  if (!checkPass()) return reportCheckAborted();
  areas_.resetAll();
  planSharedSectorErases();
  if (preview) return finishPreview();
  if (!backUpAreasBeforeErase(core_, areas_, areasTheWriteErases())) return;
  writePass();
}

std::optional<int> FirmwareWriteJob::writeWithoutEnding() {
  if (!requireAreaTable(core_) || !prepare()) return std::nullopt;
  if (!checkPass()) {
    reportCheckAborted();
    return std::nullopt;
  }
  areas_.resetAll();
  planSharedSectorErases();
  if (!backUpAreasBeforeErase(core_, areas_, areasTheWriteErases())) return std::nullopt;
  return writeAreas();
}

// A backup holds only some areas; written as a programming file it would
// erase all the others. Its first line tells it, whatever its name.
bool FirmwareWriteJob::refuseBackupAsProgrammingFile() {
  if (!isBackupFile(programmingName_)) return false;
  core_.reply("*** EXCEPTION ON PROGRAMMING FILE " + programmingName_);
  core_.replyWhole(programmingName_ + ": " + kBackupIsNoFirmware);
  finishJob(std::string("Function Failed - ") + kBackupIsNoFirmware + ", nothing was written.",
            StatusStyle::Failure);
  return true;
}

// Exactly the areas updateArea will erase: not those it leaves alone because
// their sector holds an area to keep or the file cannot say what they hold.
std::vector<int> FirmwareWriteJob::areasTheWriteErases() {
  std::vector<int> erased;
  for (int k = 0; k < areas_.count(); ++k) {
    if (!areas_.has(k, AreaBits::NeedsUpdate) || areas_.has(k, AreaBits::WriteProtected)) continue;
    if (sectorHoldsKeptArea_[k]) continue;
    if (areas_.mode(k) != AreaBits::Clr && !wantedContent(k)) continue;
    erased.push_back(k);
  }
  return erased;
}

// An area that needs an update takes the other areas of its sectors along:
// PGM ones are programmed again from the file, CLR ones stay erased. When one
// of them must keep its content (SKIP, write-protected, or the file ends
// before it), the area is not erased at all and counts as an error.
void FirmwareWriteJob::planSharedSectorErases() {
  sectorHoldsKeptArea_.assign(areas_.count(), false);
  for (int k = 0; k < areas_.count(); ++k) {
    if (!areas_.has(k, AreaBits::NeedsUpdate) || areas_.has(k, AreaBits::WriteProtected)) continue;
    const std::vector<int> erasedWith = sectors_->areasErasedWith(k);
    if (erasedWith.size() == 1) continue;
    const std::vector<int> kept = areasToKeep(k, erasedWith);
    if (!kept.empty()) {
      sectorHoldsKeptArea_[k] = true;
      core_.reply("AREA " + std::to_string(k) +
                  " IS NOT ERASED: ITS FLASH SECTOR ALSO HOLDS AREA(S)" + areaList(kept) +
                  ", WHICH THIS WRITE MUST KEEP");
      continue;
    }
    std::vector<int> along;
    for (int j : erasedWith)
      if (!areas_.has(j, AreaBits::NeedsUpdate)) along.push_back(j);
    if (along.empty()) continue;
    core_.reply("AREA(S)" + areaList(along) + " SHARE A FLASH SECTOR WITH AREA " +
                std::to_string(k) + ": WRITTEN ALONG");
    for (int j : along) markNeedsUpdate(j);
  }
}

std::vector<int> FirmwareWriteJob::areasToKeep(int k, const std::vector<int>& erasedWith) {
  std::vector<int> kept;
  for (int j : erasedWith) {
    if (j == k) continue;
    const uint32_t mode = areas_.mode(j);
    if (mode == AreaBits::Skip || areas_.has(j, AreaBits::WriteProtected) ||
        (mode == AreaBits::Pgm && !wantedContent(j)))
      kept.push_back(j);
  }
  return kept;
}

void FirmwareWriteJob::reportAreasBeyondFile() {
  if (!beyondFile_.empty())
    core_.reply("AREA(S)" + areaList(beyondFile_) +
                " NOT WRITTEN: THE PROGRAMMING FILE ENDS BEFORE THEIR END");
}

void FirmwareWriteJob::finishPreview() {
  // The needs-update and write-protected marks stay for the window to show.
  reportAreasBeyondFile();
  reportFirmwareIdentification(core_, core_.temporaryImageFile);
  finishJob("Preview \"Write Firmware\" function completed successful.", StatusStyle::Success);
}

void FirmwareWriteJob::writePass() {
  // Monotonic: a pass may run past midnight or across a clock change.
  const auto started = std::chrono::steady_clock::now();
  const int errors = writeAreas();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  reportAreasBeyondFile();
  reportWriteResult(errors, elapsed.count());
}

// Returns the number of errors.
int FirmwareWriteJob::writeAreas() {
  FlashProgramming flash(core_, target_);
  if (core_.fastProgramming.load()) unlockBypass_ = chooseFastProgramming(core_, chips_);
  int errors = 0;
  for (int k = 0; k < areas_.count() && !core_.breakRaised(); ++k) {
    core_.currentArea.store(k);
    if (areas_.has(k, AreaBits::WriteProtected)) {
      // Reported, never touched, not an error: the user has to lift the protection.
      if (areas_.has(k, AreaBits::NeedsUpdate)) {
        core_.notification.value = 0;
        core_.notification.address = static_cast<uint32_t>(k);
        core_.notify(Notification::AreaWriteProtected);
      }
    } else if (areas_.has(k, AreaBits::NeedsUpdate)) {
      errors += updateArea(k, flash);
    }
    if (core_.stopOnError.load() && errors > 0) core_.raiseBreak();
  }
  programming_.close();
  // A restore that ends early must name what it left erased too.
  reportAreasLeftErased();
  return errors;
}

// After an early end (broken link, BREAK, signal, stop on error) or a failed
// erase or program, some areas hold neither their old content nor the new:
// on top-boot chips a cut inside the shared sector leaves the areas after the
// cut erased without a line of their own. The list goes on the console in
// one line (a later restore takes exactly these areas) and into the end box.
void FirmwareWriteJob::reportAreasLeftErased() {
  if (leftErased_.empty()) return;
  const std::vector<int> areas(leftErased_.begin(), leftErased_.end());
  // One line of at most 88 characters whatever the areas: one record.
  core_.reply("AREA(S) LEFT ERASED OR PARTLY PROGRAMMED:" + areaList(areas));
  core_.reply("RESTORE THESE AREAS FROM THE BACKUP OF THIS WRITE");
  // The end box has 100 characters for its sentence and this: runs as ranges.
  endBoxAddition_ = "\r\rLeft erased, restore area(s) " + areaRanges(areas) + ".";
}

// Returns the number of errors the area adds.
int FirmwareWriteJob::updateArea(int k, FlashProgramming& flash) {
  if (sectorHoldsKeptArea_[k]) {
    core_.areaEvent(k, AreaEvent::AreaProgramFailed);
    core_.reply("ERROR PROGRAMMING AREA " + std::to_string(k));
    return 1;
  }
  const bool program = areas_.mode(k) != AreaBits::Clr;
  std::optional<std::vector<uint8_t>> wanted;
  if (program) {
    wanted = wantedContent(k);
    if (!wanted) {
      // The file cannot say what belongs here; erasing would destroy content
      // nothing can restore, so the area is left as it is.
      core_.areaEvent(k, AreaEvent::AreaProgramFailed);
      core_.reply("ERROR PROGRAMMING AREA " + std::to_string(k));
      return 1;
    }
  }
  core_.areaEvent(k, AreaEvent::AreaEraseStarted);
  const bool erased = eraseSectorsOf(k, flash);
  int errors = 0;
  if (!erased) {
    core_.reply("ERROR ERASING AREA " + std::to_string(k));
    core_.areaEvent(k, AreaEvent::AreaEraseFailed);
    errors = 1;
  } else if (!program) {
    core_.areaEvent(k, AreaEvent::AreaErased);
  } else {
    errors = programWithChosenAlgorithm(k, *wanted, flash);
  }
  areas_.clear(k, AreaBits::Cached);  // the flash content has changed
  return errors;
}

bool FirmwareWriteJob::eraseSectorsOf(int k, FlashProgramming& flash) {
  for (uint32_t offset : sectors_->sectorsOf(k)) {
    // A sector that would not erase for an area before this one is not tried
    // again: each try waits out the erase timeout for nothing.
    if (failedSectors_.contains(offset)) return false;
    if (erasedSectors_.contains(offset)) continue;  // erased for an area before this one
    // Even an erase that fails or is cut may have cleared part of the sector.
    for (int j : sectors_->areasErasedWith(k))
      if (areas_.mode(j) != AreaBits::Clr) leftErased_.insert(j);
    if (!flash.eraseSector(areas_.busAddress(offset))) {
      failedSectors_.insert(offset);
      return false;
    }
    erasedSectors_.insert(offset);
  }
  return true;
}

int FirmwareWriteJob::programWithChosenAlgorithm(int k, const std::vector<uint8_t>& wanted,
                                                 FlashProgramming& flash) {
  if (!unlockBypass_) return programArea(k, wanted, flash);
  FastProgramming fast(core_, target_, *unlockBypass_, flash);
  BypassArea bypass(fast);
  return programArea(k, wanted, fast);
}

int FirmwareWriteJob::programArea(int k, const std::vector<uint8_t>& wanted,
                                  WordProgrammer& flash) {
  core_.reply("PROGRAMMING AREA " + std::to_string(k));
  core_.areaEvent(k, AreaEvent::AreaProgramStarted);
  const uint32_t mask = areas_.progressMask(k);
  int errors = 0;
  bool failed = false;
  size_t index = 0;
  uint32_t a = areas_.start(k);
  for (; a < areas_.end(k) && !core_.breakRaised(); a += 4, index += 4) {
    if ((a & mask) == 0) core_.areaEvent(k, AreaEvent::AreaProgress);
    if (!flash.programWord(a, readLittleEndian32(&wanted[index]))) {
      ++errors;
      core_.areaEvent(k, AreaEvent::AreaReset);
      failed = true;
      break;
    }
  }
  if (core_.breakRaised()) {
    ++errors;
    // Said plainly: the area is neither the old content nor the new one.
    core_.reply("PROGRAMMING OF AREA " + std::to_string(k) + " CUT AT " + hex8(a) +
                " - THE AREA IS ONLY PARTLY PROGRAMMED");
  }
  if (failed || core_.breakRaised()) {
    core_.areaEvent(k, AreaEvent::AreaProgramFailed);
    core_.reply("ERROR PROGRAMMING AREA " + std::to_string(k));
  } else {
    core_.areaEvent(k, AreaEvent::AreaProgrammedOK);
    leftErased_.erase(k);
  }
  return errors;
}

void FirmwareWriteJob::reportWriteResult(int errors, double elapsedSeconds) {
  if (errors > 0 && core_.stopOnError.load()) {
    core_.replyWithNotification("Process stopped on error.");
    // The box holds 100 characters: the areas to restore matter more than
    // the way to turn the option off.
    core_.notification.setText(
        endBoxAddition_.empty()
            ? "Process stopped on error.\r\rSelect \"Config\" - \"Stop on Error\" to disable "
              "this function!"
            : "Process stopped on error." + endBoxAddition_);
    core_.notification.flag = 0;
    core_.notify(Notification::StoppedOnError);
    return;  // the raised break flag makes the guard loop report the abort
  }
  if (errors > 0) {
    char text[80];
    std::snprintf(text, sizeof text, "\"Write Firmware\" function completed with %d error(s).",
                  errors);
    return finishJob(text + endBoxAddition_, StatusStyle::Failure);
  }
  // Areas after the break were never looked at: never call that a success.
  if (core_.breakRaised()) return reportAborted();
  // Not a programming error, and no success either: the flash does not hold
  // what the user asked for there.
  if (!beyondFile_.empty())
    return finishJob("\"Write Firmware\" function completed: area(s)" + areaList(beyondFile_) +
                         " not written, the file ends before them.",
                     StatusStyle::Failure);
  core_.reply(completionTimeLine(elapsedSeconds));
  finishJob("\"Write Firmware\" function completed successful.", StatusStyle::Success);
}

void FirmwareWriteJob::finishJob(const std::string& text, uint32_t style) {
  endJob(core_, {text, style, JobEnding::Flag::Clear, JobEnding::Console::Echo});
}

void runWriteFirmware(GuardCore& core, const GuardMessage&) { FirmwareWriteJob(core).run(false); }

void runPreviewFirmware(GuardCore& core, const GuardMessage&) { FirmwareWriteJob(core).run(true); }

}  // namespace quorix
