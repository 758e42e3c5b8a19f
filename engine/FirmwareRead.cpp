// SPDX-License-Identifier: GPL-2.0-or-later
// READ FIRMWARE: every area into the temporary image, the firmware's name,
// and the first run of PGM areas into the firmware output file.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FileByteSource.h"
#include "FileSave.h"
#include "FirmwareIdentification.h"
#include "FlashAreas.h"
#include "JobEnding.h"
#include "Jobs.h"
#include "TargetSetup.h"

namespace quorix {

namespace {

std::string areaLine(const char* what, int area, uint32_t start, uint32_t end) {
  char line[80];
  std::snprintf(line, sizeof line, "READ FLASHROM %s AREA %2d - Range %8.8X...%8.8X", what, area,
                start, end - 1);
  return line;
}

enum class AreasRead { Done, ImageFailed, ReadsDisagree };

// Fills the temporary image area by area. When the image could not take the
// data the caller treats the read as aborted; a word whose verified readings
// never agreed fails the read.
AreasRead readAllAreas(GuardCore& core, FlashAreas& areas, Target& target, FileByteSource& image) {
  for (int i = 0; i < areas.count() && !core.breakRaised(); ++i) {
    core.areaEvent(i, AreaEvent::AreaReadStarted);
    AreaRead read;
    if (areas.mode(i) == AreaBits::Skip) {
      core.reply(areaLine("SKIP", i, areas.start(i), areas.end(i)));
      read.bytes.assign(areas.size(i), 0xFF);
    } else {
      core.reply(areaLine("    ", i, areas.start(i), areas.end(i)));
      read = areas.readFlash(target.link(), i);
    }
    if (read.disagreeingOffset) {
      core.areaEvent(i, AreaEvent::AreaReadError);
      core.reply(areas.disagreementLine(i, *read.disagreeingOffset));
      return AreasRead::ReadsDisagree;
    }
    const std::vector<uint8_t>& bytes = read.bytes;
    if (!image.writeAt(areas.offset(i), bytes.data(), bytes.size())) {
      core.areaEvent(i, AreaEvent::AreaReadError);
      core.reply("READ FIRMWARE - ERROR WRITING TEMPORARY FILE");
      core.raiseBreak();
      return AreasRead::ImageFailed;
    }
    if (areas.mode(i) == AreaBits::Skip) {
      core.areaEvent(i, AreaEvent::AreaSkipped);
      continue;  // a SKIP area is never cached
    }
    core.areaEvent(i, core.breakRaised() ? AreaEvent::AreaReadError : AreaEvent::AreaReadOK);
    areas.set(i, AreaBits::Cached);
  }
  return AreasRead::Done;
}

// The first unbroken run of PGM areas, as offsets [first, last).
struct ByteRange {
  uint32_t first = 0;
  uint32_t last = 0;
};

std::optional<ByteRange> selectedRange(FlashAreas& areas) {
  int i = 0;
  while (i < areas.count() && areas.mode(i) != AreaBits::Pgm) ++i;
  if (i == areas.count()) return std::nullopt;
  ByteRange range{areas.offset(i), 0};
  while (i < areas.count() && areas.mode(i) == AreaBits::Pgm) ++i;
  range.last = areas.offset(i);
  return range;
}

// The file holds one unbroken run of areas: PGM areas after a gap were read
// (they are in the temporary image) but are not in it, which must be said.
void reportPgmAreasLeftOut(GuardCore& core, FlashAreas& areas, const ByteRange& range) {
  std::string left;
  for (int i = 0; i < areas.count(); ++i)
    if (areas.mode(i) == AreaBits::Pgm && areas.offset(i) >= range.last)
      left += " " + std::to_string(i);
  if (!left.empty())
    core.replyWhole("READFIRMWARE - PGM AREA(S)" + left +
                    " NOT IN THE FILE: IT HOLDS ONLY THE FIRST RUN OF ADJACENT PGM AREAS");
}

// Saves exactly the selected range of the temporary image as the output
// file. Fails on any file error, with the operating system's reason, and on a
// raised break flag, without one.
std::optional<std::string> copySelectedRange(GuardCore& core, FlashAreas& areas,
                                             const std::string& outputName) {
  const std::optional<ByteRange> range = selectedRange(areas);
  if (!range) return std::string();  // finishRead says so before
  char line[160];
  std::snprintf(line, sizeof line, "READFIRMWARE RANGE %8.8X-%8.8X WRITING TO: %s", range->first,
                range->last - 1, outputName.c_str());
  core.reply(line);
  reportPgmAreasLeftOut(core, areas, *range);

  // The range goes to the output file through a temporary file renamed over
  // it: a failed read, a full disk or a crash leaves the file it replaces
  // whole (a backup, often).
  FileByteSource image;
  if (const IoStatus opened = image.openForReading(core.temporaryImageFile); !opened)
    return opened.message();
  std::vector<uint8_t> bytes(range->last - range->first);
  const size_t n = image.readAt(range->first, bytes.data(), bytes.size()).count;
  image.close();
  if (n != bytes.size()) {
    core.reply("*** READ ERROR: NO DATA IN TEMPORARY FILE, POSITION " +
               std::to_string(range->first + n));
    core.raiseBreak();
  }
  if (core.breakRaised()) return std::string();
  if (const IoStatus saved = saveFile(outputName, bytes); !saved) return saved.message();
  return std::nullopt;
}

void finishRead(GuardCore& core, FlashAreas& areas, const std::string& outputName) {
  reportFirmwareIdentification(core, core.temporaryImageFile);
  if (!selectedRange(areas)) {
    // Nothing to save is no success: the user expects a file.
    core.reply("READFIRMWARE - NO PGM AREA OF THIS RECEIVER SELECTED, NO FILE WRITTEN");
    endJob(core, {"Read Firmware: no area selected (PGM), no file written.", StatusStyle::Failure,
                  JobEnding::Flag::Clear, JobEnding::Console::Echo});
    return;
  }
  const std::optional<std::string> failure = copySelectedRange(core, areas, outputName);
  if (!failure) {
    endJob(core, {"Read Firmware function completed successful.", StatusStyle::Success,
                  JobEnding::Flag::Clear, JobEnding::Console::Echo});
    return;
  }
  core.reply("Write Error: " + outputName);
  endJob(core, {"Can not write firmware to disk. Disk full, write protected ?",
                StatusStyle::Failure, JobEnding::Flag::Clear, JobEnding::Console::Echo});
  if (!failure->empty()) core.reply("The system's reason: " + *failure);
}

void reportReadAborted(GuardCore& core, FlashAreas& areas) {
  areas.clearInAllEntries(AreaBits::Cached);
  endJob(core, abortedJob("Function failed - Job aborted.", JobEnding::Console::Echo));
}

// A failure, not an abort: the link delivered words, but not the same ones
// twice. Nothing is written; what the image holds is not trusted.
void reportReadsDisagree(GuardCore& core, FlashAreas& areas) {
  areas.clearInAllEntries(AreaBits::Cached);
  endJob(core, {"Read Firmware function failed: the flash reads do not agree.",
                StatusStyle::Failure, JobEnding::Flag::Clear, JobEnding::Console::Echo});
}

}  // namespace

void runReadFirmware(GuardCore& core, const GuardMessage&) {
  if (!requireAreaTable(core)) return;
  const std::string outputName = core.files.second();
  FlashAreas areas(core);
  areas.clearInAllEntries(AreaBits::Cached);

  FileByteSource image;
  if (!image.create(core.temporaryImageFile)) {
    core.reply("READ FIRMWARE - ERROR CREATING TEMPORARY FILE");
    core.raiseBreak();  // the abort report tells the window the job is over
    return;
  }
  Target target(core);
  target.linkInit();
  const AreasRead read = readAllAreas(core, areas, target, image);
  if (read == AreasRead::Done && !image.close()) {
    core.reply("READ FIRMWARE - ERROR WRITING TEMPORARY FILE");
    core.raiseBreak();
  }
  image.close();

  if (areas.verification().on) core.reportVerifiedRead(areas.verification(), "WORD");
  if (core.breakRaised()) return reportReadAborted(core, areas);
  if (read == AreasRead::ReadsDisagree) return reportReadsDisagree(core, areas);
  finishRead(core, areas, outputName);
}

}  // namespace quorix
