// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quorix {

// The flash's erase sectors behind the areas. The area table follows the
// sector map of bottom-boot chips side by side: there every area is exactly
// one sector. Top-boot chips hold the same sectors in the opposite order, so
// their small boot sectors lie inside the last area and the first areas
// share one large sector: erasing one of those areas clears the others too.
class FlashSectors {
public:
  // `areaOffsets`: each area's first byte from the flash base, then the end
  // of the last area (one entry more than there are areas).
  FlashSectors(std::span<const uint32_t> areaOffsets, bool bootSectorsAtTop);

  // Every sector's first byte, in address order.
  std::vector<uint32_t> sectorOffsets() const;
  // Offsets of the sectors an erase of the area has to clear: every sector
  // with a byte inside the area, in address order.
  std::vector<uint32_t> sectorsOf(int area) const;
  // The areas whose content those erases destroy, the area itself included,
  // in ascending order.
  std::vector<int> areasErasedWith(int area) const;

private:
  struct Span {
    uint32_t begin, end;
    bool overlaps(const Span& other) const { return begin < other.end && other.begin < end; }
  };
  Span area(int k) const { return {areaOffsets_[k], areaOffsets_[k + 1]}; }
  std::vector<Span> sectorsOverlapping(Span span) const;

  std::vector<uint32_t> areaOffsets_;
  std::vector<Span> sectors_;
};

}  // namespace quorix
