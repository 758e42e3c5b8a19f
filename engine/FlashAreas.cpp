// SPDX-License-Identifier: GPL-2.0-or-later
#include "FlashAreas.h"

#include <cstdio>

namespace quorix {

// The loop runs to count() inclusive, because the table holds count()+1 entries.
void FlashAreas::clearInAllEntries(uint32_t bits) {
  for (int i = 0; i <= count(); ++i) clear(i, bits);
}

AreaRead FlashAreas::readFlash(Link& link, int area) {
  AreaRead read;
  read.bytes.reserve(size(area));
  const uint32_t mask = progressMask(area);
  // Walks the area one 32-bit word at a time. When a BREAK stops it early, the result holds fewer
  // than size(area) bytes and has no disagreeingOffset.
  for (uint32_t a = start(area); a < end(area) && !core_.breakRaised(); a += 4) {
    // For example, a 0x10000-byte area gives mask 0x7FF, so progress fires every 0x800 bytes: 32
    // times.
    if ((a & mask) == 0) core_.areaEvent(area, AreaEvent::AreaProgress);
    const std::optional<uint32_t> word = verification_.readValue([&] { return link.readWord(a); });
    // Readings a BREAK cut short tell nothing about the link: the job is
    // aborted, not failed on this word.
    if (core_.breakRaised()) break;
    if (!word) {
      // The offset is relative to the flash base, which is the form disagreementLine prints.
      read.disagreeingOffset = a - core_.board().flashBase;
      break;
    }
    // Bytes go low first: 0x11223344 is pushed as 44 33 22 11.
    for (int i = 0; i < 4; ++i) read.bytes.push_back(static_cast<uint8_t>(*word >> (8 * i)));
  }
  return read;
}

std::string FlashAreas::disagreementLine(int area, uint32_t offset) const {
  char where[64];
  std::snprintf(where, sizeof where, "FLASH AREA %d OFFSET %8.8X", area, offset);
  return readsDisagreeLine(where);
}

void FlashAreas::resetAll() {
  for (int i = 0; i < count(); ++i) core_.areaEvent(i, AreaEvent::AreaReset);
}

bool requireAreaTable(GuardCore& core) {
  // Both window pointers must be set, and the area count must lie from 0 up to one below
  // kAreaSlots.
  if (core.areaOffsets && core.areaModes && core.board().areaCount >= 0 &&
      core.board().areaCount < kAreaSlots)
    return true;
  core.reply("*** ERROR: NO FLASH AREA TABLE");
  core.raiseBreak();
  return false;
}

}  // namespace quorix
