#include "FlashAreas.h"

namespace quorix {

void FlashAreas::clearInAllEntries(uint32_t bits) {
  for (int i = 0; i <= count(); ++i) clear(i, bits);
}

std::vector<uint8_t> FlashAreas::readFlash(Link& link, int area) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size(area));
  const uint32_t mask = progressMask(area);
  for (uint32_t a = start(area); a < end(area) && !core_.breakRaised(); a += 4) {
    if ((a & mask) == 0) core_.areaEvent(area, AreaEvent::AreaProgress);
    const uint32_t word = link.readWord(a);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  return bytes;
}

void FlashAreas::resetAll() {
  for (int i = 0; i < count(); ++i) core_.areaEvent(i, AreaEvent::AreaReset);
}

bool requireAreaTable(GuardCore& core) {
  if (core.areaOffsets && core.areaModes && core.board().areaCount >= 0 &&
      core.board().areaCount < kAreaSlots)
    return true;
  core.reply("*** ERROR: NO FLASH AREA TABLE");
  core.raiseBreak();
  return false;
}

}  // namespace quorix
