// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Small channel and transponder lists for the editor's command tests, built
// from records through the same formatter the loader uses.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ChannelEditor.h"
#include "ChannelLines.h"

namespace quorix {

struct Ch {
  std::string name;
  int tp = 1;
  std::uint8_t flags = 0x04;  // active
  std::uint16_t vpid = 0x100, apid = 0x101, pcr = 0x100, sid = 1;
};

inline std::string channelLine(const Ch& c) {
  ChannelRecord record;
  std::memcpy(record.name.data(), c.name.data(), std::min<std::size_t>(c.name.size(), 16));
  record.flags = c.flags;
  record.tpIndex = static_cast<std::uint8_t>(c.tp);
  record.sid = c.sid, record.vpid = c.vpid, record.apid = c.apid, record.pcr = c.pcr;
  record.vecm = record.aecm = kNoValue;
  return formatChannelLine(record, NumberMode::Decimal);
}

// Tags: the record offset the loader would give (0x20044 + 30 i), 0 for an
// empty slot.
inline std::vector<TableRow> channelRows(const std::vector<Ch>& list) {
  std::vector<TableRow> rows;
  for (std::size_t i = 0; i < list.size(); ++i)
    rows.push_back({list[i].tp == 255 ? 0u : static_cast<std::uint32_t>(0x20044 + 30 * i),
                    channelLine(list[i])});
  return rows;
}

inline std::vector<TableRow> transponderRows(int count, std::uint8_t tuning = 0x01) {
  std::vector<TableRow> rows;
  for (int i = 0; i < count; ++i) {
    TransponderRecord record;
    record.frequency = 1100000 + 1000 * static_cast<std::uint32_t>(i);
    record.tid = record.nid = static_cast<std::uint16_t>(i + 1);
    record.tuningFlags = tuning;
    rows.push_back({static_cast<std::uint32_t>(0x10044 + 12 * i) | kTransponderRowBit,
                    formatTransponderLine(i + 1, record, NumberMode::Decimal)});
  }
  rows.push_back({kEmptyChannelTag, std::string(kEmptyChannelLine)});
  return rows;
}

// Channels named C1..Cn, all on transponder 1 unless said otherwise.
inline std::vector<Ch> namedChannels(int count) {
  std::vector<Ch> list;
  for (int i = 1; i <= count; ++i) {
    Ch channel;
    channel.name = 'C' + std::to_string(i);
    list.push_back(channel);
  }
  return list;
}

inline ChannelEditor editorWith(const std::vector<Ch>& channels, int transponders = 3) {
  ChannelTables tables;
  tables.channels = channelRows(channels);
  tables.transponders = transponderRows(transponders);
  ChannelEditor editor;
  editor.load(tables);
  editor.channels.pageRows = 4;
  editor.transponders.pageRows = 4;
  return editor;
}

// The channel names of a list in order, cleared rows as "-".
inline std::vector<std::string> names(const RowList& list) {
  std::vector<std::string> out;
  for (const ListRow& row : list.rows) {
    std::string name = row.text.substr(0, row.text.find_first_of(" ;"));
    out.push_back(name.empty() ? "-" : name);
  }
  return out;
}

inline std::vector<int> selectedRows(const RowList& list) {
  std::vector<int> out;
  for (int i = 0; i < list.size(); ++i)
    if (list.rows[i].selected) out.push_back(i);
  return out;
}

inline void select(RowList& list, std::initializer_list<int> rows) {
  list.deselectAll();
  for (int row : rows) list.rows[row].selected = true;
}

}  // namespace quorix
