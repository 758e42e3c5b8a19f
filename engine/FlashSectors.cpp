// SPDX-License-Identifier: GPL-2.0-or-later
#include "FlashSectors.h"

#include <algorithm>

namespace quorix {

FlashSectors::FlashSectors(std::span<const uint32_t> areaOffsets, bool bootSectorsAtTop)
    : areaOffsets_(areaOffsets.begin(), areaOffsets.end()) {
  // The table has one entry more than there are areas.
  const int areas = static_cast<int>(areaOffsets_.size()) - 1;
  const uint32_t flashEnd = areaOffsets_.back();
  // The sectors start as one per area, which is the bottom-boot layout.
  for (int k = 0; k < areas; ++k) sectors_.push_back(area(k));
  if (!bootSectorsAtTop) return;
  // The same sizes from the top down: the sector of area k mirrored.
  for (Span& sector : sectors_) sector = {flashEnd - sector.end, flashEnd - sector.begin};
}

std::vector<FlashSectors::Span> FlashSectors::sectorsOverlapping(Span span) const {
  std::vector<Span> found;
  // Spans are half-open, so two spans that only touch do not overlap.
  for (const Span& sector : sectors_)
    if (sector.overlaps(span)) found.push_back(sector);
  return found;
}

std::vector<uint32_t> FlashSectors::sectorOffsets() const {
  std::vector<uint32_t> offsets;
  for (const Span& sector : sectors_) offsets.push_back(sector.begin);
  // Mirrored sectors are stored top-down, so they are sorted into address order here.
  std::sort(offsets.begin(), offsets.end());
  return offsets;
}

std::vector<uint32_t> FlashSectors::sectorsOf(int k) const {
  std::vector<uint32_t> offsets;
  for (const Span& sector : sectorsOverlapping(area(k))) offsets.push_back(sector.begin);
  std::sort(offsets.begin(), offsets.end());
  return offsets;
}

std::vector<int> FlashSectors::areasErasedWith(int k) const {
  const std::vector<Span> erased = sectorsOverlapping(area(k));
  std::vector<int> areas;
  // j goes through the areas in ascending order, and the break adds each one once even when
  // several erased sectors overlap it. In the example above, area 1 gives {1, 2}.
  for (int j = 0; j + 1 < static_cast<int>(areaOffsets_.size()); ++j) {
    for (const Span& sector : erased) {
      if (!sector.overlaps(area(j))) continue;
      areas.push_back(j);
      break;
    }
  }
  return areas;
}

}  // namespace quorix
