// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AreaTable.h"
#include "GuardCore.h"
#include "Link.h"
#include "ReadVerification.h"

namespace quorix {

// What one area's read gave: its words as little-endian bytes, up to where
// the read stopped.
struct AreaRead {
  std::vector<uint8_t> bytes;
  // Set when a verified read met a word whose readings never agreed: its
  // offset from the flash base. The read stopped there.
  std::optional<uint32_t> disagreeingOffset;
};

// The guard's view of the window's area table for one job: geometry and mode
// bits of each area through the references the window handed over. The job's
// read verification is taken from the guard when the job starts.
class FlashAreas {
public:
  explicit FlashAreas(GuardCore& core) : core_(core) { verification_.on = core.verifyReads.load(); }

  int count() const { return core_.board().areaCount; }
  uint32_t offset(int area) const { return core_.areaOffsets[area]; }
  uint32_t endOffset(int area) const { return core_.areaOffsets[area + 1]; }
  uint32_t size(int area) const { return endOffset(area) - offset(area); }
  uint32_t start(int area) const { return core_.board().flashBase + offset(area); }  // bus address
  uint32_t end(int area) const { return core_.board().flashBase + endOffset(area); }
  uint32_t busAddress(uint32_t offset) const { return core_.board().flashBase + offset; }
  // Entries 0 to count: each area's first offset, then the end of the last.
  std::span<const uint32_t> offsets() const {
    return {core_.areaOffsets, static_cast<size_t>(count()) + 1};
  }
  // AreaProgress comes whenever an address has these bits clear: 32 times
  // per area for power-of-two sizes.
  uint32_t progressMask(int area) const { return (size(area) >> 5) - 1; }

  uint32_t mode(int area) const { return areaMode(core_.areaModes[area]); }
  bool has(int area, uint32_t bit) const { return (core_.areaModes[area] & bit) != 0; }
  void set(int area, uint32_t bit) { core_.areaModes[area] |= bit; }
  void clear(int area, uint32_t bit) { core_.areaModes[area] &= ~bit; }
  void keepOnly(int area, uint32_t bits) { core_.areaModes[area] &= bits; }
  // The words of entries 0 to count, one more than there are areas.
  void clearInAllEntries(uint32_t bits);

  // Reads the area word by word (each twice when the reads are verified),
  // raising AreaProgress on the way; stops when the break flag rises or a
  // word's readings never agree.
  AreaRead readFlash(Link& link, int area);
  const ReadVerification& verification() const { return verification_; }
  // The console line that names where a verified read failed.
  std::string disagreementLine(int area, uint32_t offset) const;

  void resetAll();  // AreaReset for every area

private:
  GuardCore& core_;
  ReadVerification verification_;
};

// A job cannot run without the window's table; says so and raises the break flag.
bool requireAreaTable(GuardCore& core);

}  // namespace quorix
