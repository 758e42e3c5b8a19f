// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What every load must give, whatever the image holds: lines of the fixed
// width with their separators in place, tags that say what kind of row they
// are on, and no more rows than the image has bytes for. Used by the mutation
// test and the fuzz target.
#include <string>

#include "ChannelTables.h"

namespace quorix {

inline std::string checkSeparators(const std::string& line, const std::string& expectedAt) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool expected = expectedAt.find(static_cast<char>(i + 1)) != std::string::npos;
    if ((line[i] == ';') != expected)
      return "separator misplaced at " + std::to_string(i + 1) + " in '" + line + "'";
  }
  return "";
}

inline std::string tableInvariantViolation(const ChannelTables& tables, std::size_t imageSize) {
  static const std::string channelSeparators = {17, 19, 21, 23, 25, 29, 35, 41, 47, 53, 59, 65};
  static const std::string transponderSeparators = {5, 19, 25, 31, 38, 45, 52, 59};
  if (tables.channels.size() > imageSize / kChannelRecordSize + 1) return "too many channel rows";
  if (tables.transponders.size() > imageSize / kTransponderRecordSize + 2)
    return "too many transponder rows";
  if (!tables.ok() && tables.error.empty()) return "failure without a message";
  for (const TableRow& row : tables.channels) {
    if (row.text.size() != kChannelLineLength) return "channel line width: '" + row.text + "'";
    if (row.tag >= kTransponderRowBit || (row.tag != 0 && row.tag + kChannelRecordSize > imageSize))
      return "channel tag out of range";
    if ((row.tag == 0) != (row.text.substr(25, 3) == "255")) return "empty slot tag mismatch";
    if (auto bad = checkSeparators(row.text, channelSeparators); !bad.empty()) return bad;
  }
  for (const TableRow& row : tables.transponders) {
    if (row.text.size() != kTransponderLineLength)
      return "transponder line width: '" + row.text + "'";
    if ((row.tag & 0xFF000000u) != kTransponderRowBit) return "transponder tag without its bit";
    if (auto bad = checkSeparators(row.text, transponderSeparators); !bad.empty()) return bad;
  }
  if (tables.ok() &&
      (tables.transponders.empty() || tables.transponders.back().text != kEmptyChannelLine))
    return "completed load without the Empty Channel line";
  return "";
}

}  // namespace quorix
