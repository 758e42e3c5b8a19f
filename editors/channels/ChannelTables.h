// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSource.h"
#include "ChannelLines.h"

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

// The record a channel row was read from, for rows that were not read from
// one (cleared channels).
inline constexpr std::uint32_t kNoOrigin = 0xFFFFFFFF;

struct TableRow {
  std::uint32_t tag = 0;
  std::string text;
  // Where the row's record stood in the loaded image: set on the channel
  // rows of an image loaded for writing back (see ChannelImage), kNoOrigin
  // otherwise. It travels with the row wherever the commands move it.
  std::uint32_t origin = kNoOrigin;
};

// The table sections probed, in order; a section's marker (at +0x20) names
// the table that starts at +0x40.
inline constexpr std::array<std::uint64_t, 3> kTableSections = {0x10000, 0x20000, 0x30000};
inline constexpr std::uint64_t kTableMarkerOffset = 0x20;
inline constexpr std::uint64_t kTableStartOffset = 0x40;
enum class TableKind { None, Channels, Transponders };
// What a section's marker, read as a little-endian word, names.
TableKind tableKindOfMarker(std::uint32_t word);

// The starts (length words) of both tables as the loader finds them.
struct TableStarts {
  std::optional<std::uint64_t> channels;
  std::optional<std::uint64_t> transponders;
};
TableStarts findTableStarts(std::span<const std::uint8_t> image);

// Warnings do not stop a load; an error does, and the rows passed on before
// it stand.
struct TableLoadReport {
  std::vector<std::string> warnings;
  std::string error;

  bool ok() const { return error.empty(); }
};

// Takes the rows of a load as they are read: every channel row, then every
// transponder row (ending with the Empty Channel line when the load
// completes). A line is only valid during the call.
class TableRowSink {
public:
  virtual ~TableRowSink() = default;
  virtual void channelRow(std::uint32_t tag, std::string_view line) = 0;
  virtual void transponderRow(std::uint32_t tag, std::string_view line) = 0;
};

TableLoadReport readChannelTables(std::span<const std::uint8_t> image, NumberMode mode,
                                  TableRowSink& rows);
// The source is read into memory once, as far as the tables can reach.
TableLoadReport readChannelTables(ByteSource& image, NumberMode mode, TableRowSink& rows);
TableLoadReport readChannelTables(const std::string& path, NumberMode mode, TableRowSink& rows);

// The result of one load with its rows collected, as the editor keeps them.
struct ChannelTables : TableLoadReport {
  std::vector<TableRow> channels;
  std::vector<TableRow> transponders;  // ends with the Empty Channel line
};

ChannelTables loadChannelTables(std::span<const std::uint8_t> image, NumberMode mode);
ChannelTables loadChannelTables(ByteSource& image, NumberMode mode);
ChannelTables loadChannelTables(const std::string& path, NumberMode mode);

}  // namespace quorix
