// SPDX-License-Identifier: GPL-2.0-or-later
// Preparation and check pass of the write and preview jobs.
#include <algorithm>

#include "FirmwareWriteJob.h"
#include "HexText.h"
#include "JobEnding.h"
#include "JobFiles.h"
#include "SameFile.h"

namespace quorix {

namespace {

// What a check pass finds out about an area, cleared before it looks again:
// the window's icon field and the two verdicts. Mode and cache bit stay.
constexpr uint32_t kCheckVerdicts =
    AreaBits::IconMask | AreaBits::NeedsUpdate | AreaBits::WriteProtected;

}  // namespace

FirmwareWriteJob::FirmwareWriteJob(GuardCore& core)
    : core_(core), areas_(core), target_(core), programmingName_(core.files.first()) {}

bool FirmwareWriteJob::prepare() {
  areas_.resetAll();
  const std::string& imageName = core_.temporaryImageFile;
  if (!image_.openForUpdate(imageName)) {
    // A new image holds no flash content, whatever the cache bits say.
    areas_.clearInAllEntries(AreaBits::Cached);
    if (!createFilledTemporaryImage(imageName) || !image_.openForUpdate(imageName)) {
      core_.reply("*** EXCEPTION ON TEMPORARY FILE " + imageName);
      core_.raiseBreak();
      return false;
    }
  }
  core_.reply("PROGRAMMING FILE " + programmingName_);
  std::string refusal = unreadableFileReason(programmingName_);
  // The check pass reads the flash into the image: a programming file that is
  // the image would turn into the flash before it is compared with it.
  if (refusal.empty() && isSameFile(programmingName_, imageName))
    refusal = "the file is the working image, which the check pass overwrites";
  if (refusal.empty()) {
    if (const IoStatus opened = programming_.openForReading(programmingName_); !opened)
      refusal = opened.message();
  }
  if (refusal.empty() && programming_.size().value_or(0) == 0)
    refusal = "the file is empty, there is nothing to program";
  if (!refusal.empty()) {
    image_.close();
    core_.reply("*** EXCEPTION ON PROGRAMMING FILE " + programmingName_);
    core_.reply(programmingName_ + ": " + refusal);
    core_.raiseBreak();
    return false;
  }
  reportProgrammingFileSize();
  target_.linkInit();
  chips_ = readChipSignature(target_);
  // A read garbled on the way recognises nothing; the chip this receiver's
  // signature read recognised before must not be taken for one with the area
  // table's own layout then.
  if (!chips_.recognised && !core_.recognisedChip.empty())
    chips_ = signatureOfChip(core_.recognisedChip);
  sectors_.emplace(areas_.offsets(), chips_.bootSectors == BootSectors::Top);
  return true;
}

// A programming file of another size than the flash is most likely the
// wrong file: said before the check pass. One that ends before a PGM area
// does cannot say what that area must hold: said once, before the per-area
// lines that follow from it.
void FirmwareWriteJob::reportProgrammingFileSize() {
  const uint64_t size = programming_.size().value_or(0);
  const uint64_t flashSize = areas_.endOffset(areas_.count() - 1);
  if (size > flashSize)
    core_.reply("PROGRAMMING FILE HOLDS " + std::to_string(size) + " BYTES, THE FLASH " +
                std::to_string(flashSize) + ": THE REST IS NOT PROGRAMMED");
  else if (size < flashSize)
    core_.reply("PROGRAMMING FILE HOLDS " + std::to_string(size) + " BYTES, THE FLASH " +
                std::to_string(flashSize));
  for (int k = 0; k < areas_.count(); ++k) {
    if (areas_.mode(k) != AreaBits::Pgm || areas_.offset(k) + areas_.size(k) <= size) continue;
    core_.reply("PROGRAMMING FILE HOLDS " + std::to_string(size) + " BYTES - AREA " +
                std::to_string(k) + " NEEDS IT UP TO OFFSET " +
                hex8(areas_.offset(k) + areas_.size(k) - 1));
    return;
  }
}

bool FirmwareWriteJob::checkPass() {
  for (int k = 0; k < areas_.count() && passGoesOn(); ++k) checkArea(k);
  // Only words that differ from the file were read twice. On a link that has
  // shown noise, a single reading that happens to equal the file may be a
  // flipped bit too: then every word counts only once two readings agree.
  // Verified reads have read every word twice already.
  if (confirmation_.noisyWords() > 0 && !areas_.verification().on && passGoesOn()) {
    core_.reply("CHECK PASS: THE LINK RETURNED WRONG WORDS - EVERY AREA IS READ A SECOND TIME");
    for (int k = 0; k < areas_.count() && passGoesOn() && !linkUnreliable(); ++k)
      if (areas_.mode(k) == AreaBits::Clr || (areas_.mode(k) == AreaBits::Pgm && fileCovers(k)))
        confirmBySecondRead(k);
  }
  if (!image_.close() && !core_.breakRaised()) {
    core_.reply("*** EXCEPTION ON TEMPORARY FILE " + core_.temporaryImageFile);
    core_.raiseBreak();
  }
  if (areas_.verification().on) core_.reportVerifiedRead(areas_.verification(), "WORD");
  if (confirmation_.noisyWords() > 0 && !linkUnreliable())
    core_.reply("CHECK PASS: " + std::to_string(confirmation_.noisyWords()) +
                " WORD(S) READ WRONG ONCE, CORRECTED BY RE-READS");
  return !core_.breakRaised() && !readsDisagree_ && !linkUnreliable();
}

void FirmwareWriteJob::checkArea(int k) {
  core_.currentArea.store(k);
  areas_.keepOnly(k, ~kCheckVerdicts);
  if (anySectorProtected(k)) {
    areas_.set(k, AreaBits::WriteProtected);
    core_.notification.value = 1;
    core_.notification.address = static_cast<uint32_t>(k);
    core_.notify(Notification::AreaWriteProtected);
  }
  const uint32_t mode = areas_.mode(k);
  if (mode == AreaBits::Pgm && !fileCovers(k)) {
    // The file cannot say what belongs here: the area is neither read, nor
    // backed up, nor erased, and the end says it was not written.
    beyondFile_.push_back(k);
    return core_.areaEvent(k, AreaEvent::AreaSkipped);
  }
  if (mode != AreaBits::Skip) {
    if (!areas_.has(k, AreaBits::Cached) && !readIntoImage(k)) return;
    const bool holdsWanted = areaHoldsWantedContent(k);
    if (core_.breakRaised() || confirmation_.wordUnknown())
      return core_.areaEvent(k, AreaEvent::AreaReadError);
    if (!holdsWanted) markNeedsUpdate(k);
  }
  if (!areas_.has(k, AreaBits::NeedsUpdate))
    core_.areaEvent(k, mode == AreaBits::Skip ? AreaEvent::AreaSkipped : AreaEvent::AreaUpToDate);
}

// Protection is per sector: an area is protected when any sector an erase of
// it would clear is (on top-boot chips the last area spans several sectors,
// and the first areas share one).
bool FirmwareWriteJob::anySectorProtected(int k) {
  for (uint32_t offset : sectors_->sectorsOf(k))
    if (target_.isSectorProtected(areas_.busAddress(offset))) return true;
  return false;
}

bool FirmwareWriteJob::readIntoImage(int k) {
  core_.areaEvent(k, AreaEvent::AreaReadStarted);
  const AreaRead read = areas_.readFlash(target_.link(), k);
  if (core_.breakRaised()) {
    core_.areaEvent(k, AreaEvent::AreaReadError);
    return false;
  }
  if (read.disagreeingOffset) {
    core_.areaEvent(k, AreaEvent::AreaReadError);
    core_.reply(areas_.disagreementLine(k, *read.disagreeingOffset));
    readsDisagree_ = true;
    return false;
  }
  const std::vector<uint8_t>& bytes = read.bytes;
  if (!image_.writeAt(areas_.offset(k), bytes.data(), bytes.size())) {
    core_.areaEvent(k, AreaEvent::AreaReadError);
    core_.reply("*** EXCEPTION ON TEMPORARY FILE " + core_.temporaryImageFile);
    core_.raiseBreak();
    return false;
  }
  core_.areaEvent(k, AreaEvent::AreaReadOK);
  areas_.set(k, AreaBits::Cached);
  return true;
}

// Erased flash for a CLR area, the programming file's bytes for a PGM area.
// A difference counts only once re-reads confirm it; words the first read
// got wrong are corrected in the image, so the cache holds the flash.
bool FirmwareWriteJob::areaHoldsWantedContent(int k) {
  std::optional<std::vector<uint8_t>> wanted = wantedOrErased(k);
  if (!wanted) return false;
  std::vector<uint8_t> flash(areas_.size(k));
  if (!image_.readAt(areas_.offset(k), flash.data(), flash.size())) return false;
  if (flash == *wanted) return true;
  const uint64_t noisyBefore = confirmation_.noisyWords();
  const bool confirmed = confirmation_.confirm(target_.link(), areas_.start(k), flash, *wanted);
  if (confirmation_.noisyWords() != noisyBefore &&
      !image_.writeAt(areas_.offset(k), flash.data(), flash.size())) {
    core_.reply("*** EXCEPTION ON TEMPORARY FILE " + core_.temporaryImageFile);
    core_.raiseBreak();
    return false;
  }
  return confirmed && flash == *wanted;
}

bool FirmwareWriteJob::fileCovers(int k) {
  return uint64_t{areas_.offset(k)} + areas_.size(k) <= programming_.size().value_or(0);
}

bool FirmwareWriteJob::passGoesOn() const {
  return !core_.breakRaised() && !readsDisagree_ && !confirmation_.wordUnknown();
}

// Reads the area again and settles every word where the two readings differ;
// the image then holds only words two readings agree on, which is what the
// verdict and the backup of the area go by.
void FirmwareWriteJob::confirmBySecondRead(int k) {
  core_.currentArea.store(k);
  std::vector<uint8_t> flash(areas_.size(k));
  if (!image_.readAt(areas_.offset(k), flash.data(), flash.size())) {
    core_.reply("*** EXCEPTION ON TEMPORARY FILE " + core_.temporaryImageFile);
    return core_.raiseBreak();
  }
  const AreaRead again = areas_.readFlash(target_.link(), k);
  if (core_.breakRaised()) return core_.areaEvent(k, AreaEvent::AreaReadError);
  const uint64_t noisyBefore = confirmation_.noisyWords();
  if (!confirmation_.confirm(target_.link(), areas_.start(k), flash, again.bytes))
    return core_.areaEvent(k, AreaEvent::AreaReadError);
  if (confirmation_.noisyWords() != noisyBefore &&
      !image_.writeAt(areas_.offset(k), flash.data(), flash.size())) {
    core_.reply("*** EXCEPTION ON TEMPORARY FILE " + core_.temporaryImageFile);
    return core_.raiseBreak();
  }
  if (areas_.has(k, AreaBits::NeedsUpdate)) return;
  const std::optional<std::vector<uint8_t>> wanted = wantedOrErased(k);
  if (!wanted || flash != *wanted) {
    core_.reply("AREA " + std::to_string(k) +
                " DIFFERS FROM THE FILE: ITS FIRST READ WAS WRONG WHERE IT SEEMED TO AGREE");
    markNeedsUpdate(k);
  }
}

std::optional<std::vector<uint8_t>> FirmwareWriteJob::wantedOrErased(int k) {
  if (areas_.mode(k) == AreaBits::Clr) return std::vector<uint8_t>(areas_.size(k), 0xFF);
  return wantedContent(k);
}

std::optional<std::vector<uint8_t>> FirmwareWriteJob::wantedContent(int k) {
  std::vector<uint8_t> bytes(areas_.size(k));
  if (!programming_.readAt(areas_.offset(k), bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

void FirmwareWriteJob::markNeedsUpdate(int k) {
  core_.areaEvent(k, AreaEvent::AreaNeedsUpdate);
  areas_.set(k, AreaBits::NeedsUpdate);
}

void FirmwareWriteJob::reportCheckAborted() {
  areas_.clearInAllEntries(AreaBits::Cached | AreaBits::NeedsUpdate);
  if (linkUnreliable() && !core_.breakRaised()) {
    core_.reply(confirmation_.unreliableLine());
    return finishJob("Function Failed - the link is not reliable, nothing was written.",
                     StatusStyle::Failure);
  }
  if (!readsDisagree_) return reportAborted();
  // Nothing was erased or programmed: the flash is as it was, only unknown.
  finishJob("Function Failed - the flash reads do not agree, nothing was written.",
            StatusStyle::Failure);
}

void FirmwareWriteJob::reportAborted() {
  const std::string text = "Function Failed - Job aborted." + endBoxAddition_;
  endJob(core_, abortedJob(text, JobEnding::Console::Silent));
}

}  // namespace quorix
