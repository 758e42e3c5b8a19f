// SPDX-License-Identifier: GPL-2.0-or-later
#include "JobProgress.h"

#include <algorithm>
#include <cstdio>

namespace quorix {

namespace {
// AreaProgress comes once per 32nd of an area.
constexpr uint64_t kProgressEventsPerArea = 32;
}  // namespace

// Matches are exact and case-sensitive: "RFW" and "READ FIRMWARE" give FirmwareRead, "rfw" gives
// None.
JobProgress::Job JobProgress::jobOf(const std::string& command) {
  if (command == "RFW" || command == "READ FIRMWARE") return Job::FirmwareRead;
  if (command == "PFW" || command == "PREVIEW FIRMWARE") return Job::FirmwarePreview;
  if (command == "WFW" || command == "WRITE FIRMWARE") return Job::FirmwareWrite;
  for (const char* word : {"EEREAD", "EEVIEW", "EEWRITE", "EEERASE", "BOOTCODE"})
    if (command == word) return Job::Steps;
  return Job::None;
}

// offsets and modes are kept as pointers, not copied, so they must stay valid while the job runs;
// offsets needs areaCount + 1 entries because an area's size is the next offset minus its own.
void JobProgress::startFirmwareJob(Job job, const uint32_t* offsets, const uint32_t* modes,
                                   int areaCount, Clock::time_point now) {
  job_ = job;
  started_ = now;
  offsets_ = offsets;
  modes_ = modes;
  items_.clear();
  // Every slot starts in the Read phase, so AreaProgress before any started event counts toward
  // the area's read item.
  phase_.fill(Work::Read);
  // The read reads every area but the SKIP ones; the check pass of a
  // preview or write only those the temporary image does not hold yet.
  for (int area = 0; area < areaCount; ++area) {
    if (areaMode(modes[area]) == AreaBits::Skip) continue;
    if (job != Job::FirmwareRead && (modes[area] & AreaBits::Cached) != 0) continue;
    addItem(area, Work::Read);
  }
}

void JobProgress::startSteps(Clock::time_point now) {
  job_ = Job::Steps;
  started_ = now;
  items_.clear();
  stepsDone_ = stepsTotal_ = 0;
}

JobProgress::Item* JobProgress::item(int area, Work work) {
  for (Item& i : items_)
    if (i.area == area && i.work == work) return &i;
  return nullptr;
}

// Adding the same area and work twice has no effect; erase items carry 0 bytes and count only as
// areas.
void JobProgress::addItem(int area, Work work) {
  if (item(area, work) != nullptr) return;
  items_.push_back({area, work, work == Work::Erase ? 0 : areaSize(area)});
}

// Setting done to the full size closes any gap left by the 32 progress steps; an area with no such
// item is ignored.
void JobProgress::finish(int area, Work work) {
  if (Item* i = item(area, work)) {
    i->done = i->bytes;
    i->finished = true;
  }
}

void JobProgress::areaEvent(int area, AreaEvent event) {
  // Events outside a firmware job, and areas below 0 or at kAreaSlots - 1 and above, are dropped.
  if (job_ == Job::None || job_ == Job::Steps || area < 0 || area >= kAreaSlots - 1) return;
  const bool writing = job_ == Job::FirmwareWrite;
  switch (event) {
    case AreaEvent::AreaReadStarted: phase_[area] = Work::Read; break;
    case AreaEvent::AreaProgramStarted: phase_[area] = Work::Program; break;
    case AreaEvent::AreaProgress:
      if (Item* i = item(area, phase_[area]))
        i->done = std::min(i->bytes, i->done + i->bytes / kProgressEventsPerArea);
      break;
    case AreaEvent::AreaReadOK:
    case AreaEvent::AreaReadError: finish(area, Work::Read); break;
    case AreaEvent::AreaNeedsUpdate:
      // The write pass will erase the area, and program it unless it is a
      // CLR area; a write-protected area it leaves alone.
      if (writing && (modes_[area] & AreaBits::WriteProtected) == 0)
        addItem(area, areaMode(modes_[area]) == AreaBits::Clr ? Work::Erase : Work::Program);
      break;
    case AreaEvent::AreaErased: finish(area, Work::Erase); break;
    case AreaEvent::AreaEraseFailed:
      finish(area, Work::Erase);
      // No program step follows a failed erase, so the program item is closed as well.
      finish(area, Work::Program);  // never comes now
      break;
    case AreaEvent::AreaProgrammedOK:
    case AreaEvent::AreaProgramFailed: finish(area, Work::Program); break;
    default: break;
  }
}

void JobProgress::steps(uint32_t done, uint32_t total) {
  stepsTotal_ = total;
  // done is capped at total: steps(12, 10) records 10/10.
  stepsDone_ = std::min(done, total);
}

JobProgress::Figures JobProgress::figures(Clock::time_point now) const {
  Figures f;
  f.elapsedSeconds = std::chrono::duration<double>(now - started_).count();
  if (job_ == Job::Steps) {
    f.done = stepsDone_;
    f.total = stepsTotal_;
  } else {
    for (const Item& i : items_) {
      f.done += i.done;
      f.total += i.bytes;
      f.areasDone += i.finished ? 1 : 0;
    }
    f.areasTotal = static_cast<int>(items_.size());
  }
  // Bytes tell the pace; a job of erases only has areas to go by.
  double fraction = 0;
  if (f.total > 0)
    fraction = static_cast<double>(f.done) / static_cast<double>(f.total);
  else if (f.areasTotal > 0)
    fraction = static_cast<double>(f.areasDone) / f.areasTotal;
  // A fraction of 0 leaves secondsLeft empty, which timeText shows as "time left unknown".
  if (fraction >= 1)
    f.secondsLeft = 0;
  else if (fraction > 0)
    f.secondsLeft = f.elapsedSeconds * (1 - fraction) / fraction;
  return f;
}

std::string JobProgress::text(Clock::time_point now) const {
  const Figures f = figures(now);
  char amounts[64];
  // Step jobs show their raw counts; firmware jobs show areas and bytes divided down to whole KiB.
  if (job_ == Job::Steps)
    std::snprintf(amounts, sizeof amounts, "%llu/%llu bytes",
                  static_cast<unsigned long long>(f.done),
                  static_cast<unsigned long long>(f.total));
  else
    std::snprintf(amounts, sizeof amounts, "%d/%d areas, %llu/%llu KiB", f.areasDone, f.areasTotal,
                  static_cast<unsigned long long>(f.done / 1024),
                  static_cast<unsigned long long>(f.total / 1024));
  return std::string(amounts) + ", " + timeText(now);
}

std::string JobProgress::timeText(Clock::time_point now) const {
  const Figures f = figures(now);
  const std::string left =
      f.secondsLeft ? durationText(*f.secondsLeft) + " left" : "time left unknown";
  return durationText(f.elapsedSeconds) + ", " + left;
}

std::string durationText(double seconds) {
  // Rounds to the nearest second, and negative values become 0: 59.6 gives 60, shown as "1:00";
  // 3725.4 gives 3725, shown as "1:02:05".
  const long total = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace quorix
