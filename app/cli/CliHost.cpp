#include "CliHost.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "NotificationText.h"

namespace quorix {

void CliHost::jobStarting(const GuardMessage& command, const FlashAreaTable& table, int areaCount) {
  const JobProgress::Job job = JobProgress::jobOf(command.getText());
  if (job == JobProgress::Job::None || job == JobProgress::Job::Steps) {
    progress_.stop();
    return;
  }
  progress_.startFirmwareJob(job, table.offsets.data(), table.modes.data(), areaCount,
                             JobProgress::Clock::now());
}

void CliHost::repliesLost(uint64_t count) {
  output_.infoLine(std::to_string(count) +
                   " console line(s) lost: the guard's reply queue was full");
}

void CliHost::notify(GuardMessage& record) {
  const auto code = static_cast<Notification>(record.code);
  if (code == Notification::LoopbackProgress && record.value != 0 && output_.terminal()) {
    output_.showBar(0, "loopback", static_cast<int>(record.value * 32 / 100));
    return;
  }
  std::string line = describeNotification(record);
  if (code == Notification::AreaWriteProtected) {
    const int area = session_ ? session_->guard().currentAreaIndex() : 0;
    line += "area " + std::to_string(area) +
            (record.value ? " is write-protected" : " is write-protected and was not updated");
  }
  if (code == Notification::OpenInEditor)
    line += " (the window would open this file in the File Editor)";
  if (code == Notification::LoopbackConfirm) {
    const bool yes = confirmLoopback();
    line += yes ? "only the PC and the box are connected: test confirmed" : "test refused";
    if (!yes && session_) session_->requestBreak();
  }
  output_.infoLine(line);
}

bool CliHost::confirmLoopback() {
  if (loopbackAnswer_ == LoopbackAnswer::Yes) return true;
  if (loopbackAnswer_ == LoopbackAnswer::No) return false;
  output_.infoLine(
      "Loopback test: are only the PC and the Quorix interface connected (no receiver)? [y/N]");
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

void CliHost::showAreaResult(int area, const char* result) {
  output_.endBar();
  char line[64];
  std::snprintf(line, sizeof line, "Area %2d: %s", area, result);
  output_.infoLine(line);
  barArea_ = -1;
}

void CliHost::areaEvent(int area, AreaEvent event) {
  progress_.areaEvent(area, event);
  const std::string times =
      progress_.running() ? progress_.timeText(JobProgress::Clock::now()) : std::string();
  auto startBar = [&](const char* action) {
    barArea_ = area;
    barSteps_ = 0;
    barAction_ = action;
    output_.showBar(area, barAction_, 0, times);
  };
  switch (event) {
    case AreaEvent::AreaProgress:
      if (barArea_ != area) startBar("working");
      output_.showBar(area, barAction_, ++barSteps_, times);
      break;
    case AreaEvent::AreaReset: break;
    case AreaEvent::AreaReadStarted: startBar("reading"); break;
    case AreaEvent::AreaEraseStarted: startBar("erasing"); break;
    case AreaEvent::AreaProgramStarted: startBar("programming"); break;
    case AreaEvent::AreaReadOK: showAreaResult(area, "read OK"); break;
    case AreaEvent::AreaReadError: showAreaResult(area, "read interrupted"); break;
    case AreaEvent::AreaErased: showAreaResult(area, "erased"); break;
    case AreaEvent::AreaEraseFailed: showAreaResult(area, "ERASE FAILED"); break;
    case AreaEvent::AreaProgrammedOK: showAreaResult(area, "programmed OK"); break;
    case AreaEvent::AreaProgramFailed: showAreaResult(area, "PROGRAMMING FAILED"); break;
    case AreaEvent::AreaSkipped: showAreaResult(area, "skipped"); break;
    case AreaEvent::AreaUpToDate: showAreaResult(area, "up to date"); break;
    case AreaEvent::AreaNeedsUpdate: showAreaResult(area, "needs update"); break;
  }
}

void CliHost::guardEnded() {
  progress_.stop();
  output_.endBar();
  // Also called when quorix-cli itself ends the thread; only a stop is news.
  if (session_ && session_->guard().state() == GuardState::Stopped)
    output_.infoLine("Quorix Guard is stopped !");
}

}  // namespace quorix
