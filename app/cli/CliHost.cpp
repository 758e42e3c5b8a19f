// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliHost.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "NotificationText.h"

namespace quorix {

// Jobs of kind None or Steps stop the tracker so bars carry no time text; any other job starts
// timing over the table's offsets and modes for areaCount areas.
void CliHost::jobStarting(const GuardMessage& command, const FlashAreaTable& table, int areaCount) {
  const JobProgress::Job job = JobProgress::jobOf(command.getText());
  if (job == JobProgress::Job::None || job == JobProgress::Job::Steps) {
    progress_.stop();
    return;
  }
  progress_.startFirmwareJob(job, table.offsets.data(), table.modes.data(), areaCount,
                             JobProgress::Clock::now());
}

void CliHost::repliesLost(uint64_t count) { output_.infoLine(lostRepliesText(count)); }

// The printable form is kept so that notify can tell whether a notification only repeats a console
// line.
void CliHost::consoleReply(const GuardMessage& reply) {
  output_.consoleLine(reply.getText());
  consoleSinceNotification_.push_back(printable(reply.getText()));
}

// A repeat needs two things: the line is exactly "name: text", so the notification added nothing,
// and that text was printed as a console line since the previous notification.
bool CliHost::repeatsConsole(const GuardMessage& record, const std::string& line) const {
  if (line != std::string(notificationName(record.code)) + ": " + record.getText()) return false;
  const std::string text = printable(record.getText());
  for (const std::string& printed : consoleSinceNotification_)
    if (printed == text) return true;
  return false;
}

namespace {

// "Left erased, restore area(s) 0-3." when the text has that paragraph.
std::string leftErasedSentence(const std::string& text) {
  // Returns the text from "Left erased" to its end, skipping the two carriage returns, or an empty
  // string when the paragraph is absent.
  const std::size_t at = text.find("\r\rLeft erased");
  return at == std::string::npos ? "" : text.substr(at + 2);
}

}  // namespace

// The line is the notification's description, extended per code; quiet runs drop it when it
// repeats a recent console line.
void CliHost::notify(GuardMessage& record) {
  const auto code = static_cast<Notification>(record.code);
  if (code == Notification::LoopbackProgress) {
    // A hundred rounds: a bar on a terminal, otherwise a line each only when
    // asked for everything.
    if (output_.terminal() && record.value != 0) {
      // Scales the round count to the 32-step bar, e.g. value 50 fills 16 steps; a zero value
      // falls through to the text path.
      output_.showBar(0, "loopback", static_cast<int>(record.value * 32 / 100));
      return;
    }
    if (chatter_ == Chatter::Quiet) return;
  }
  std::string line = describeNotification(record);
  if (code == Notification::AreaWriteProtected) {
    const auto area = static_cast<int>(record.address);
    // A zero value means the area was left unwritten; it is remembered for
    // reportAreasLeftDifferent.
    line += "area " + std::to_string(area) +
            (record.value ? " is write-protected" : " is write-protected and was not updated");
    if (record.value == 0) protectedAreasNotUpdated_.push_back(area);
  }
  if (code == Notification::StoppedOnError) {
    // The box's second paragraph names the menu entry, or the areas a cut
    // left erased: those are kept.
    const std::string erased = leftErasedSentence(record.getText());
    // Keeps only the description's first paragraph, up to the first carriage return (all of it
    // when there is none), then appends the erased-areas sentence when the text has one.
    line = describeNotification(record).substr(0, line.find('\r')) +
           " (--stop-on-error; leave it out to go on past a failed area)" +
           (erased.empty() ? "" : " " + erased);
  }
  if (code == Notification::OpenInEditor)
    line += " (the window would open this file in the File Editor)";
  if (code == Notification::LoopbackConfirm) {
    const bool yes = confirmLoopback();
    line += yes ? "only the PC and the box are connected: test confirmed" : "test refused";
    // A refusal breaks the running job when a session is attached.
    if (!yes && session_) session_->requestBreak();
  }
  const bool repeated = chatter_ == Chatter::Quiet && repeatsConsole(record, line);
  // Cleared after every notification, so repeats are matched only against lines printed since the
  // previous one.
  consoleSinceNotification_.clear();
  if (!repeated) output_.infoLine(line);
}

// Preset answers skip the prompt; otherwise end of input, or any reply not starting with y or Y,
// counts as no.
bool CliHost::confirmLoopback() {
  if (loopbackAnswer_ == LoopbackAnswer::Yes) return true;
  if (loopbackAnswer_ == LoopbackAnswer::No) return false;
  output_.infoLine(
      "Loopback test: are only the PC and the Quorix interface connected (no receiver)? [y/N]");
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// Always closes the bar and forgets its area, so the next progress event starts a fresh bar; quiet
// runs print only results marked as news.
void CliHost::showAreaResult(int area, const char* result, bool news) {
  output_.endBar();
  barArea_ = -1;
  if (!news && chatter_ == Chatter::Quiet) return;
  char line[64];
  // The 64-byte buffer truncates an overlong result instead of overflowing.
  std::snprintf(line, sizeof line, "Area %2d: %s", area, result);
  output_.infoLine(line);
}

void CliHost::areaEvent(int area, AreaEvent event) {
  // The tracker sees the event first, so the time text shown with the bar already includes it.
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
      // Progress with no start event for this area opens a generic bar; each event adds one step,
      // and showBar caps the fill at 32.
      if (barArea_ != area) startBar("working");
      output_.showBar(area, barAction_, ++barSteps_, times);
      break;
    case AreaEvent::AreaReset: break;
    case AreaEvent::AreaReadStarted: startBar("reading"); break;
    case AreaEvent::AreaEraseStarted: startBar("erasing"); break;
    case AreaEvent::AreaProgramStarted: startBar("programming"); break;
    // Quiet runs keep only the results the guard's console lines do not
    // already tell: its "READ FLASHROM", "PROGRAMMING AREA" and "ERROR ..."
    // lines cover the others, and an area that is up to date or skipped is
    // what the user asked for.
    case AreaEvent::AreaReadOK: showAreaResult(area, "read OK", false); break;
    case AreaEvent::AreaReadError: showAreaResult(area, "read interrupted", true); break;
    case AreaEvent::AreaErased: showAreaResult(area, "erased", true); break;
    case AreaEvent::AreaEraseFailed: showAreaResult(area, "ERASE FAILED", false); break;
    case AreaEvent::AreaProgrammedOK: showAreaResult(area, "programmed OK", false); break;
    case AreaEvent::AreaProgramFailed: showAreaResult(area, "PROGRAMMING FAILED", false); break;
    case AreaEvent::AreaSkipped: showAreaResult(area, "skipped", false); break;
    case AreaEvent::AreaUpToDate: showAreaResult(area, "up to date", false); break;
    case AreaEvent::AreaNeedsUpdate: showAreaResult(area, "needs update", true); break;
  }
}

// Lists the areas comma-separated, e.g. "2, 5"; the list is never cleared, so a second call
// repeats it.
bool CliHost::reportAreasLeftDifferent() {
  if (protectedAreasNotUpdated_.empty()) return false;
  std::string areas;
  for (const int area : protectedAreasNotUpdated_)
    areas += (areas.empty() ? "" : ", ") + std::to_string(area);
  output_.infoLine(
      "Not written: the flash still differs from the programming file in "
      "write-protected area(s) " +
      areas);
  return true;
}

// The stopped line is printed only when the attached session's guard reports Stopped.
void CliHost::guardEnded() {
  progress_.stop();
  output_.endBar();
  // Also called when quorix-cli itself ends the thread; only a stop is news.
  if (session_ && session_->guard().state() == GuardState::Stopped)
    output_.infoLine("Quorix Guard is stopped !");
}

}  // namespace quorix
