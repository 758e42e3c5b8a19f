// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AreaTable.h"
#include "GuardMessage.h"

namespace quorix {

// How far a job is and how long it will still take, for both programs.
// The firmware jobs are followed through their area events: the areas they
// read, then the areas a write programs or erases, in bytes. Other jobs
// (the EEPROM jobs, the microcode upload) count steps of their own, which
// the front end polls from the guard.
class JobProgress {
public:
  using Clock = std::chrono::steady_clock;
  enum class Job { None, FirmwareRead, FirmwarePreview, FirmwareWrite, Steps };

  // The kind of progress a guard command makes; None for commands too
  // short to follow.
  static Job jobOf(const std::string& command);

  // A firmware job starts on this table (read here, before the command is
  // posted, and then only inside area-event handlers, while the guard waits).
  void startFirmwareJob(Job job, const uint32_t* offsets, const uint32_t* modes, int areaCount,
                        Clock::time_point now);
  void startSteps(Clock::time_point now);
  void areaEvent(int area, AreaEvent event);
  void steps(uint32_t done, uint32_t total);
  void stop() { job_ = Job::None; }
  bool running() const { return job_ != Job::None; }
  Job job() const { return job_; }

  struct Figures {
    int areasDone = 0;
    int areasTotal = 0;  // 0 for step-counting jobs
    uint64_t done = 0;   // bytes, or steps
    uint64_t total = 0;
    double elapsedSeconds = 0;
    std::optional<double> secondsLeft;  // none until something is done
  };
  Figures figures(Clock::time_point now) const;
  // "3/19 areas, 640/2048 KiB, 0:12, 0:30 left" (an estimate from the pace
  // so far).
  std::string text(Clock::time_point now) const;
  // Only the times: "0:12, 0:30 left".
  std::string timeText(Clock::time_point now) const;

private:
  enum class Work { Read, Program, Erase };
  struct Item {
    int area;
    Work work;
    uint64_t bytes;
    uint64_t done = 0;
    bool finished = false;
  };
  Item* item(int area, Work work);
  void addItem(int area, Work work);
  void finish(int area, Work work);
  uint32_t areaSize(int area) const { return offsets_[area + 1] - offsets_[area]; }

  Job job_ = Job::None;
  Clock::time_point started_{};
  const uint32_t* offsets_ = nullptr;
  const uint32_t* modes_ = nullptr;
  std::vector<Item> items_;
  std::array<Work, kAreaSlots> phase_{};
  uint32_t stepsDone_ = 0;
  uint32_t stepsTotal_ = 0;
};

// "0:05", "12:34", "1:02:03".
std::string durationText(double seconds);

}  // namespace quorix
