// SPDX-License-Identifier: GPL-2.0-or-later
// RBB and WBB: a block of receiver memory dumped to a file or loaded from
// one, word by word. They ride over watchdog nudges (a slow block is not a
// broken link) and stop only on the user's BREAK.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "BlockBounds.h"
#include "ByteOrder.h"
#include "FileByteSource.h"
#include "FileSave.h"
#include "JobEnding.h"
#include "JobFiles.h"
#include "Jobs.h"
#include "TargetSetup.h"

namespace quorix {

namespace {

// The block jobs paint their progress into the first row of the area display
// (area 0): they report their area events for that area, and notification 17
// needs a valid row in `address`.
constexpr int kBlockRow = 0;
constexpr uint32_t kBlockImage = 38;
constexpr int32_t kRowColour = 0xF0E0C0;
constexpr int32_t kClearedRowColour = 0xE0E0E0;
constexpr uint32_t kNudge = 1000;

struct BlockJob {
  const char* rowText;
  const char* succeeded;
  const char* failed;
};

constexpr BlockJob kRead{"Read Binary Block", "Reading binary block succeeded.",
                         "Reading binary block failed."};
constexpr BlockJob kWrite{"Write Binary Block", "Writing binary block succeeded.",
                          "Writing binary block failed."};

void showRow(GuardCore& core, const char* text, uint32_t image, int32_t colour) {
  GuardMessage& record = core.notification;
  record.setText(text);
  record.value = image;
  record.param = colour;
  record.address = kBlockRow;
  core.notify(Notification::AreaStatusLine);
}

void clearRow(GuardCore& core) { showRow(core, "", 0, kClearedRowColour); }

// The result keeps `flag` as it was: the block jobs do not mark an area stopped.
void finish(GuardCore& core, const char* sentence, uint32_t style) {
  endJob(core, {sentence, style, JobEnding::Flag::Keep, JobEnding::Console::Echo});
}

// Words per "Working @" line: about 31 lines per block; below 0 means none.
int64_t progressInterval(uint32_t count) { return static_cast<int64_t>(count / 4) / 31 - 1; }

void startLine(GuardCore& core, uint32_t address, int64_t interval, const std::string& file,
               uint32_t count) {
  char line[160];
  std::snprintf(line, sizeof line, "%8.8X %8.8X - %s (%u bytes)", address,
                static_cast<uint32_t>(interval), file.c_str(), count);
  core.reply(line);
}

// After each word: a raised break flag with the link depth at 1000 or more is
// the watchdog's nudge, which the job shrugs off; below that it is the user's
// BREAK. Returns true to go on.
bool rideOverNudge(GuardCore& core) {
  if (!core.breakRaised()) return true;
  if (core.link.linkDepth.load() < static_cast<int32_t>(kNudge)) return false;
  core.link.linkDepth.store(0);
  core.link.breakFlag.store(0);
  return true;
}

// Steps through the block word by word; `transferWord(address)` moves one word.
template <typename TransferWord>
void walkBlock(GuardCore& core, uint32_t first, uint32_t count, TransferWord transferWord) {
  const int64_t interval = progressInterval(count);
  const uint64_t end = uint64_t{first} + count;
  int64_t sinceLine = 0;
  for (uint64_t address = first; address < end; address += 4) {
    if (sinceLine == interval) {
      char line[32];
      std::snprintf(line, sizeof line, "Working @ %8.8X", static_cast<uint32_t>(address));
      core.reply(line);
      core.areaEvent(kBlockRow, AreaEvent::AreaProgress);
      sinceLine = 0;
    }
    transferWord(static_cast<uint32_t>(address));
    if (!rideOverNudge(core)) break;
    ++sinceLine;
  }
}

void runBlockJob(GuardCore& core, const BlockJob& job, const std::string& file, uint32_t first,
                 uint32_t count,
                 void (*body)(GuardCore&, Target&, const std::string&, uint32_t, uint32_t)) {
  Target target(core);
  target.linkInit();
  try {
    showRow(core, job.rowText, kBlockImage, kRowColour);
    core.areaEvent(kBlockRow, AreaEvent::AreaReset);
    body(core, target, file, first, count);
    if (!core.breakRaised()) finish(core, job.succeeded, StatusStyle::Success);
    clearRow(core);
    core.areaEvent(kBlockRow, AreaEvent::AreaReset);
  } catch (const std::exception& error) {
    // Whatever failed (the file, or a window handler re-raising its own
    // exception here), the job ends as a reported failure that says why.
    core.reply(std::string("*** ") + error.what());
    clearRow(core);
    finish(core, job.failed, StatusStyle::Failure);
    core.areaEvent(kBlockRow, AreaEvent::AreaReset);
  } catch (...) {
    clearRow(core);
    finish(core, job.failed, StatusStyle::Failure);
    core.areaEvent(kBlockRow, AreaEvent::AreaReset);
  }
}

// The block is held in memory (its length is bounded by the memory behind
// its address) and saved through a temporary file renamed over the output:
// a block that is stopped, or a disk that fills, leaves an existing file whole.
void readBlock(GuardCore& core, Target& target, const std::string& file, uint32_t first,
               uint32_t count) {
  std::vector<uint8_t> block;
  block.reserve((uint64_t{count} + 3) / 4 * 4);
  startLine(core, first, progressInterval(count), file, count);
  walkBlock(core, first, count, [&](uint32_t address) {
    uint8_t bytes[4];
    writeLittleEndian32(bytes, target.link().readWord(address));
    block.insert(block.end(), bytes, bytes + 4);
  });
  core.areaEvent(kBlockRow, AreaEvent::AreaProgress);
  if (core.breakRaised()) {
    core.reply("BLOCK NOT SAVED - " + file + " IS LEFT AS IT WAS");
    return;
  }
  if (const IoStatus saved = saveFile(file, block); !saved)
    throw std::runtime_error("cannot write " + file + ": " + saved.message());
}

// The whole block must be in the file before the first word is written: a
// short file would leave the rest of the block to chance.
void writeBlock(GuardCore& core, Target& target, const std::string& file, uint32_t first,
                uint32_t count) {
  // Whole words are written, so a count that is no multiple of 4 needs the
  // file to reach the end of its last word.
  const uint64_t needed = (uint64_t{count} + 3) / 4 * 4;
  if (const std::string why = unreadableFileReason(file); !why.empty())
    throw std::runtime_error(file + ": " + why);
  FileByteSource in;
  if (const IoStatus opened = in.openForReading(file); !opened)
    throw std::runtime_error(file + ": " + opened.message());
  const uint64_t size = in.size().value_or(0);
  if (size < needed)
    throw std::runtime_error(file + ": holds " + std::to_string(size) + " bytes, the block needs " +
                             std::to_string(needed));
  startLine(core, first, progressInterval(count), file, count);
  uint64_t offset = 0;
  walkBlock(core, first, count, [&](uint32_t address) {
    uint8_t bytes[4];
    const Transfer read = in.readAt(offset, bytes, sizeof bytes);
    if (!read) throw std::runtime_error(file + ": " + read.describe(sizeof bytes));
    offset += sizeof bytes;
    target.link().writeWord(address, readLittleEndian32(bytes));
  });
  core.areaEvent(kBlockRow, AreaEvent::AreaProgress);
}

}  // namespace

void runBlockRead(GuardCore& core, const GuardMessage& command) {
  // Refused before the link is touched: nothing of such a block could be saved.
  if (const std::string why = blockRangeRefusal(command.address, command.value); !why.empty()) {
    core.replyWhole("*** RBB: " + why);
    return finish(core, kRead.failed, StatusStyle::Failure);
  }
  runBlockJob(core, kRead, core.files.first(), command.address, command.value, readBlock);
}

void runBlockWrite(GuardCore& core, const GuardMessage& command) {
  runBlockJob(core, kWrite, core.files.second(), command.address, command.value, writeBlock);
}

}  // namespace quorix
