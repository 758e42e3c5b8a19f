// READ FIRMWARE: every area into the temporary image, the firmware's name,
// and the first run of PGM areas into the firmware output file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FirmwareIdentification.h"
#include "FlashAreas.h"
#include "FileByteSource.h"
#include "Jobs.h"
#include "TargetSetup.h"
#include "JobEnding.h"

namespace quorix {

namespace {

std::string areaLine(const char* what, int area, uint32_t start, uint32_t end) {
  char line[80];
  std::snprintf(line, sizeof line, "READ FLASHROM %s AREA %2d - Range %8.8X...%8.8X", what, area,
                start, end - 1);
  return line;
}

// Fills the temporary image area by area. Returns false when the image could
// not take the data; the caller then treats the read as aborted.
bool readAllAreas(GuardCore& core, FlashAreas& areas, Target& target, FileByteSource& image) {
  for (int i = 0; i < areas.count() && !core.breakRaised(); ++i) {
    core.areaEvent(i, AreaEvent::AreaReadStarted);
    std::vector<uint8_t> bytes;
    if (areas.mode(i) == AreaBits::Skip) {
      core.reply(areaLine("SKIP", i, areas.start(i), areas.end(i)));
      bytes.assign(areas.size(i), 0xFF);
    } else {
      core.reply(areaLine("    ", i, areas.start(i), areas.end(i)));
      bytes = areas.readFlash(target.link(), i);
    }
    if (!image.writeAt(areas.offset(i), bytes.data(), bytes.size())) {
      core.areaEvent(i, AreaEvent::AreaReadError);
      core.reply("READ FIRMWARE - ERROR WRITING TEMPORARY FILE");
      core.raiseBreak();
      return false;
    }
    if (areas.mode(i) == AreaBits::Skip) {
      core.areaEvent(i, AreaEvent::AreaSkipped);
      continue;  // a SKIP area is never cached
    }
    core.areaEvent(i, core.breakRaised() ? AreaEvent::AreaReadError : AreaEvent::AreaReadOK);
    areas.set(i, AreaBits::Cached);
  }
  return true;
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

// Copies exactly the selected range of the temporary image to the output
// file. Fails on any file error and on a raised break flag.
bool copySelectedRange(GuardCore& core, FlashAreas& areas, const std::string& outputName) {
  const std::optional<ByteRange> range = selectedRange(areas);
  if (!range) return true;
  char line[160];
  std::snprintf(line, sizeof line, "READFIRMWARE RANGE %8.8X-%8.8X WRITING TO: %s", range->first,
                range->last - 1, outputName.c_str());
  core.reply(line);

  FileByteSource image, output;
  if (!image.openForReading(core.temporaryImageFile) || !output.create(outputName)) return false;
  std::array<uint8_t, 4096> chunk;
  for (uint32_t position = range->first; position < range->last && !core.breakRaised();) {
    const size_t wanted = std::min<size_t>(chunk.size(), range->last - position);
    const size_t n = image.readAt(position, chunk.data(), wanted).count;
    if (n == 0) {
      core.reply("*** READ ERROR: NO DATA IN TEMPORARY FILE, POSITION " + std::to_string(position));
      core.raiseBreak();
      break;
    }
    if (!output.writeAt(position - range->first, chunk.data(), n)) return false;
    position += static_cast<uint32_t>(n);
  }
  image.close();
  return output.close() && !core.breakRaised();
}

void finishRead(GuardCore& core, FlashAreas& areas, const std::string& outputName) {
  reportFirmwareIdentification(core, core.temporaryImageFile);
  if (copySelectedRange(core, areas, outputName)) {
    endJob(core, {"Read Firmware function completed successful.", StatusStyle::Success,
                  JobEnding::Flag::Clear, JobEnding::Console::Echo});
    return;
  }
  core.reply("Write Error: " + outputName);
  endJob(core, {"Can not write firmware to disk. Disk full, write protected ?", StatusStyle::Failure,
                JobEnding::Flag::Clear, JobEnding::Console::Echo});
}

void reportReadAborted(GuardCore& core, FlashAreas& areas) {
  areas.clearInAllEntries(AreaBits::Cached);
  endJob(core, abortedJob("Function failed - Job aborted.", JobEnding::Console::Echo));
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
  if (readAllAreas(core, areas, target, image) && !image.close()) {
    core.reply("READ FIRMWARE - ERROR WRITING TEMPORARY FILE");
    core.raiseBreak();
  }
  image.close();

  if (core.breakRaised()) return reportReadAborted(core, areas);
  finishRead(core, areas, outputName);
}

}  // namespace quorix
