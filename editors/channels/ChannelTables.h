#pragma once
#include <cstdint>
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

struct TableRow {
  std::uint32_t tag = 0;
  std::string text;
};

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
