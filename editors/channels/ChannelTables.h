#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ChannelLines.h"
#include "TableImage.h"

namespace quorix {

// Row tags: a channel row carries its record's offset in the image (below
// bit 24), a transponder row its record's offset with bit 24 set. Bits 25 and
// 26 mark the auxiliary rows of an expanded transponder.
inline constexpr std::uint32_t kEmptySlotTag = 0;  // empty slots and cleared channels
inline constexpr std::uint32_t kTransponderRowBit = 0x1000000;
inline constexpr std::uint32_t kEmptyChannelTag = kTransponderRowBit;
inline constexpr std::uint32_t kSpacerRowTag = 0x2000000;
inline constexpr std::uint32_t kHeadingRowTag = 0x4000000;
inline constexpr std::uint32_t kCountRowTag = 0x6000000;

inline constexpr const char* kNoTablesError = "No valid TCS or TPT Tables found !";

struct TableRow {
  std::uint32_t tag = 0;
  std::string text;
};

// The result of one load. Warnings do not stop the load; an error does, and
// the rows appended before it are kept.
struct ChannelTables {
  std::vector<TableRow> channels;
  std::vector<TableRow> transponders;  // ends with the Empty Channel line
  std::vector<std::string> warnings;
  std::string error;

  bool ok() const { return error.empty(); }
};

ChannelTables loadChannelTables(TableImage& image, NumberMode mode);
ChannelTables loadChannelTables(std::span<const std::uint8_t> image, NumberMode mode);
ChannelTables loadChannelTables(const std::string& path, NumberMode mode);

}  // namespace quorix
