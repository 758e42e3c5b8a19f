#include "CliHost.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "HexText.h"
#include "QuorixThread.h"

namespace quorix {

namespace {

// The fields worth showing beside the text, per notification code.
std::string details(const GuardMessage& r) {
  switch (static_cast<Notification>(r.code)) {
    case Notification::SignatureResult: return r.flag ? " (not recognised)" : " (recognised)";
    case Notification::JobFinished: return r.value == StatusStyle::Failure ? " (failed)" : "";
    case Notification::DiagValue: return " [value " + hex8(r.value) + "]";
    case Notification::DiagBit: return " [level " + std::to_string(r.value) + "]";
    case Notification::LoopbackProgress: return "round " + std::to_string(r.value);
    case Notification::ProgrammingEnable: return r.param ? "programming enabled" : "programming disabled";
    default: return "";
  }
}

bool hasText(Notification code) {
  switch (code) {
    case Notification::LoopbackProgress:
    case Notification::ProgrammingEnable:
    case Notification::BlockModeToggle:
    case Notification::LoopbackConfirm:
    case Notification::AreaWriteProtected: return false;
    default: return true;
  }
}

}  // namespace

void CliHost::notify(GuardMessage& record) {
  const auto code = static_cast<Notification>(record.code);
  if (code == Notification::LoopbackProgress && onProgress) onProgress();
  if (code == Notification::LoopbackProgress && record.value != 0 && output_.terminal()) {
    output_.showBar(0, "loopback", static_cast<int>(record.value * 32 / 100));
    return;
  }
  std::string line = std::string(notificationName(record.code)) + ": ";
  if (hasText(code)) line += record.getText();
  if (code == Notification::AreaWriteProtected) {
    const int area = guard_ ? guard_->currentAreaIndex() : 0;
    line += "area " + std::to_string(area) +
            (record.value ? " is write-protected" : " is write-protected and was not updated");
  }
  line += details(record);
  if (code == Notification::OpenInEditor)
    line += " (the window would open this file in the File Editor)";
  if (code == Notification::LoopbackConfirm) {
    const bool yes = confirmLoopback();
    line += yes ? "only the PC and the box are connected: test confirmed" : "test refused";
    if (!yes && guard_) guard_->requestBreak();
  }
  output_.infoLine(line);

  // An abort leaves JobFinished's style alone; the session sees the guard's
  // "Operation aborted." line instead.
  const bool failure = (code == Notification::JobFinished && record.value == StatusStyle::Failure) ||
                       code == Notification::LinkBroken || code == Notification::StoppedOnError;
  if (failure) failed_ = true;
}

bool CliHost::confirmLoopback() {
  if (loopbackAnswer_ == LoopbackAnswer::Yes) return true;
  if (loopbackAnswer_ == LoopbackAnswer::No) return false;
  output_.infoLine("Loopback test: are only the PC and the Quorix interface connected (no receiver)? [y/N]");
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

void CliHost::showAreaResult(int area, const char* result, bool isFailure) {
  output_.endBar();
  char line[64];
  std::snprintf(line, sizeof line, "Area %2d: %s", area, result);
  output_.infoLine(line);
  barArea_ = -1;
  if (isFailure) failed_ = true;
}

void CliHost::areaEvent(AreaEvent event) {
  const int area = guard_ ? guard_->currentAreaIndex() : 0;
  auto startBar = [&](const char* action) {
    barArea_ = area;
    barSteps_ = 0;
    barAction_ = action;
    output_.showBar(area, barAction_, 0);
  };
  switch (event) {
    case AreaEvent::AreaProgress:
      if (onProgress) onProgress();
      if (barArea_ != area) startBar("working");
      output_.showBar(area, barAction_, ++barSteps_);
      break;
    case AreaEvent::AreaReset: break;
    case AreaEvent::AreaReadStarted: startBar("reading"); break;
    case AreaEvent::AreaEraseStarted: startBar("erasing"); break;
    case AreaEvent::AreaProgramStarted: startBar("programming"); break;
    case AreaEvent::AreaReadOK: showAreaResult(area, "read OK", false); break;
    case AreaEvent::AreaReadError: showAreaResult(area, "read interrupted", false); break;
    case AreaEvent::AreaErased: showAreaResult(area, "erased", false); break;
    case AreaEvent::AreaEraseFailed: showAreaResult(area, "ERASE FAILED", true); break;
    case AreaEvent::AreaProgrammedOK: showAreaResult(area, "programmed OK", false); break;
    case AreaEvent::AreaProgramFailed: showAreaResult(area, "PROGRAMMING FAILED", true); break;
    case AreaEvent::AreaSkipped: showAreaResult(area, "skipped", false); break;
    case AreaEvent::AreaUpToDate: showAreaResult(area, "up to date", false); break;
    case AreaEvent::AreaNeedsUpdate: showAreaResult(area, "needs update", false); break;
  }
}

void CliHost::guardEnded() {
  output_.endBar();
  // Also called when quorix-cli itself ends the thread; only a stop is news.
  if (guard_ && guard_->state() == GuardState::Stopped) output_.infoLine("Quorix Guard is stopped !");
  ended_ = true;
}

}  // namespace quorix
