// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "JobProgress.h"

namespace quorix {

namespace {

using Clock = JobProgress::Clock;
using std::chrono::seconds;

// Four areas of 64, 64, 128 and 256 KiB.
struct SmallTable {
  // Five boundaries for four areas. Area i spans offsets[i] to offsets[i+1], giving 0x10000,
  // 0x10000, 0x20000 and 0x40000 bytes.
  AreaOffsets offsets{0, 0x10000, 0x20000, 0x40000, 0x80000};
  // All mode words start at zero, so each test sets only the bits it needs.
  AreaModeWords modes{};
};

// Each AreaProgress event counts as 1/32 of the area. For example, 16 events on area 2 (128 KiB)
// count 64 KiB.
void progressWholeArea(JobProgress& progress, int area) {
  for (int i = 0; i < 32; ++i) progress.areaEvent(area, AreaEvent::AreaProgress);
}

}  // namespace

// Skipping area 1 leaves 64 + 128 + 256 = 448 KiB, which is 0x70000, over three areas.
TEST(JobProgress, ReadCountsEveryAreaButSkipAndEstimatesFromItsPace) {
  SmallTable table;
  table.modes[1] = AreaBits::Skip;
  JobProgress progress;
  const Clock::time_point start{};
  progress.startFirmwareJob(JobProgress::Job::FirmwareRead, table.offsets.data(),
                            table.modes.data(), 4, start);
  JobProgress::Figures f = progress.figures(start);
  EXPECT_EQ(f.areasTotal, 3);
  EXPECT_EQ(f.total, 0x70000u);
  EXPECT_FALSE(f.secondsLeft);  // nothing done yet: no pace to go by

  progress.areaEvent(0, AreaEvent::AreaReadStarted);
  progressWholeArea(progress, 0);
  progress.areaEvent(0, AreaEvent::AreaReadOK);
  progress.areaEvent(1, AreaEvent::AreaSkipped);
  progress.areaEvent(2, AreaEvent::AreaReadStarted);
  for (int i = 0; i < 16; ++i) progress.areaEvent(2, AreaEvent::AreaProgress);
  // 64 + 64 of 448 KiB in 8 s: 320 KiB to go at 16 KiB/s.
  f = progress.figures(start + seconds(8));
  // Only area 0 is complete. Area 2 is half done, and the skipped area 1 adds nothing.
  EXPECT_EQ(f.areasDone, 1);
  EXPECT_EQ(f.done, 0x20000u);
  ASSERT_TRUE(f.secondsLeft);
  EXPECT_DOUBLE_EQ(*f.secondsLeft, 20.0);
  EXPECT_EQ(progress.text(start + seconds(8)), "1/3 areas, 128/448 KiB, 0:08, 0:20 left");
}

// The check pass reads only what the temporary image lacks; the areas it
// finds different join the job as the write pass's work, except a
// write-protected one, which the write leaves alone.
TEST(JobProgress, WriteAddsTheAreasItWillUpdate) {
  // The read pass covers only areas that are not cached, and here that is area 2 alone.
  SmallTable table;
  table.modes[0] = AreaBits::Cached;
  table.modes[1] = AreaBits::Clr | AreaBits::Cached;
  table.modes[2] = AreaBits::Pgm;
  table.modes[3] = AreaBits::Pgm | AreaBits::Cached | AreaBits::WriteProtected;
  JobProgress progress;
  const Clock::time_point start{};
  progress.startFirmwareJob(JobProgress::Job::FirmwareWrite, table.offsets.data(),
                            table.modes.data(), 4, start);
  EXPECT_EQ(progress.figures(start).areasTotal, 1);  // only area 2 is read

  progress.areaEvent(0, AreaEvent::AreaUpToDate);
  progress.areaEvent(1, AreaEvent::AreaNeedsUpdate);
  progress.areaEvent(2, AreaEvent::AreaReadStarted);
  progress.areaEvent(2, AreaEvent::AreaReadOK);
  progress.areaEvent(2, AreaEvent::AreaNeedsUpdate);
  progress.areaEvent(3, AreaEvent::AreaNeedsUpdate);
  JobProgress::Figures f = progress.figures(start);
  // The total adds the 128 KiB read and the 128 KiB program of area 2. Area 3 is write-protected,
  // so its NeedsUpdate adds no work, and area 0 is already up to date.
  EXPECT_EQ(f.areasTotal, 3);        // read 2, erase 1, program 2
  EXPECT_EQ(f.total, 2 * 0x20000u);  // an erase has no bytes to move
  progress.areaEvent(1, AreaEvent::AreaEraseStarted);
  progress.areaEvent(1, AreaEvent::AreaErased);
  progress.areaEvent(2, AreaEvent::AreaEraseStarted);
  progress.areaEvent(2, AreaEvent::AreaProgramStarted);
  progressWholeArea(progress, 2);
  progress.areaEvent(2, AreaEvent::AreaProgrammedOK);
  f = progress.figures(start + seconds(3));
  EXPECT_EQ(f.areasDone, 3);
  EXPECT_EQ(f.done, f.total);
  // When done equals total, the estimate is exactly zero rather than absent.
  EXPECT_EQ(f.secondsLeft, 0.0);
}

// Both the short and the long spelling of a command map to the same job. Matching is
// case-sensitive, so "rfw" gives None.
TEST(JobProgress, CommandsNameTheirKindOfProgress) {
  using Job = JobProgress::Job;
  const struct {
    const char* command;
    Job job;
  } cases[] = {{"RFW", Job::FirmwareRead},    {"READ FIRMWARE", Job::FirmwareRead},
               {"PFW", Job::FirmwarePreview}, {"WRITE FIRMWARE", Job::FirmwareWrite},
               {"EEERASE", Job::Steps},       {"BOOTCODE", Job::Steps},
               {"SIGNATURE", Job::None},      {"rfw", Job::None}};
  for (const auto& c : cases) EXPECT_EQ(JobProgress::jobOf(c.command), c.job) << c.command;
}

// steps() replaces both counts. For example, 512 bytes in 2 s is 256 B/s, and the remaining 1536
// bytes take 6 s. A count above the total is clamped to the total.
TEST(JobProgress, StepsAreTakenAsPolledAndNeverPastTheirTotal) {
  JobProgress progress;
  const Clock::time_point start{};
  progress.startSteps(start);
  progress.steps(512, 2048);
  EXPECT_EQ(progress.text(start + seconds(2)), "512/2048 bytes, 0:02, 0:06 left");
  progress.steps(5000, 4096);  // a verified read reads again
  EXPECT_EQ(progress.figures(start).done, 4096u);
}

// Seconds are rounded to the nearest whole second (59.6 becomes 1:00). Durations show as m:ss
// under an hour and h:mm:ss above. Negative values show as 0:00.
TEST(DurationText, MinutesUnderAnHourHoursAbove) {
  EXPECT_EQ(durationText(0), "0:00");
  EXPECT_EQ(durationText(59.6), "1:00");
  EXPECT_EQ(durationText(754), "12:34");
  EXPECT_EQ(durationText(3723), "1:02:03");
  EXPECT_EQ(durationText(-3), "0:00");
}

}  // namespace quorix
