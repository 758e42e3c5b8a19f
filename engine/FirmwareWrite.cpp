// The write pass, the preview's end, and the three job entry points.
#include <chrono>
#include <cstdio>

#include "ByteOrder.h"
#include "FirmwareIdentification.h"
#include "FirmwareWriteJob.h"
#include "HexText.h"
#include "JobEnding.h"
#include "Jobs.h"

namespace quorix {

namespace {

std::string completionTimeLine(double elapsedSeconds) {
  const long elapsed = static_cast<long>(elapsedSeconds);
  char line[64];
  std::snprintf(line, sizeof line, "PROGRAMMING COMPLETION TIME %2.2ld:%2.2ld:%2.2ld",
                elapsed / 3600, (elapsed % 3600) / 60, elapsed % 60);
  return line;
}

}  // namespace

void FirmwareWriteJob::run(bool preview) {
  if (!requireAreaTable(core_) || !prepare()) return;
  if (!checkPass()) return reportCheckAborted();
  areas_.resetAll();
  if (preview) return finishPreview();
  writePass();
}

void FirmwareWriteJob::finishPreview() {
  // The needs-update and write-protected marks stay for the window to show.
  reportFirmwareIdentification(core_, core_.temporaryImageFile);
  finishJob("Preview \"Write Firmware\" function completed successful.", StatusStyle::Success);
}

void FirmwareWriteJob::writePass() {
  // Monotonic: a pass may run past midnight or across a clock change.
  const auto started = std::chrono::steady_clock::now();
  FlashProgramming flash(core_, target_);
  if (core_.fastProgramming.load()) unlockBypass_ = chooseFastProgramming(core_, target_);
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
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  reportWriteResult(errors, elapsed.count());
}

// Returns the number of errors the area adds.
int FirmwareWriteJob::updateArea(int k, FlashProgramming& flash) {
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
  const bool erased = flash.eraseSector(areas_.start(k));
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
  }
  return errors;
}

void FirmwareWriteJob::reportWriteResult(int errors, double elapsedSeconds) {
  if (errors > 0 && core_.stopOnError.load()) {
    core_.replyWithNotification("Process stopped on error.");
    core_.notification.setText(
        "Process stopped on error.\r\rSelect \"Config\" - \"Stop on Error\" to disable this "
        "function!");
    core_.notification.flag = 0;
    core_.notify(Notification::StoppedOnError);
    return;  // the raised break flag makes the guard loop report the abort
  }
  if (errors > 0) {
    char text[80];
    std::snprintf(text, sizeof text, "\"Write Firmware\" function completed with %d error(s).",
                  errors);
    return finishJob(text, StatusStyle::Failure);
  }
  // Areas after the break were never looked at: never call that a success.
  if (core_.breakRaised()) return reportAborted();
  core_.reply(completionTimeLine(elapsedSeconds));
  finishJob("\"Write Firmware\" function completed successful.", StatusStyle::Success);
}

void FirmwareWriteJob::finishJob(const std::string& text, uint32_t style) {
  endJob(core_, {text, style, JobEnding::Flag::Clear, JobEnding::Console::Echo});
}

void runWriteFirmware(GuardCore& core, const GuardMessage&) { FirmwareWriteJob(core).run(false); }

void runPreviewFirmware(GuardCore& core, const GuardMessage&) { FirmwareWriteJob(core).run(true); }

}  // namespace quorix
