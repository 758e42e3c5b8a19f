// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ChannelWriteBack.h"
#include "Outcome.h"
#include "RowList.h"

namespace quorix {

// The lists as comma-separated values, with a header row and the numbers
// as numbers (decimal; an empty cell for "none"), for spreadsheets and
// scripts.

// How a file is written: UTF-8 with the byte order mark by default, which
// spreadsheets need to take it for UTF-8; "," or ";" between the cells.
// Names that a spreadsheet would run as a formula ("=", "+", "-", "@" in
// front) are written quoted with an apostrophe in front, which the import
// takes away again.
struct CsvStyle {
  char separator = ',';
  bool byteOrderMark = true;
};

// item,name,favorite,parental,active,tp,sid,vpid,apid,vecm,aecm,pcr
std::string channelsCsv(const std::vector<ListRow>& channels, const ChannelImage& image,
                        const CsvStyle& style = {});
// item,frequency_mhz,frequency_value,tid,nid,channels,symbol_rate_code,fec_code,tuning_flags
// from the transponder rows of the list (the rows an expansion adds are left out).
std::string transpondersCsv(const std::vector<ListRow>& transponders, const ChannelImage& image,
                            const CsvStyle& style = {});

// Where the transponders go when the channels go to `channelsCsvPath`.
std::string transpondersCsvName(const std::string& channelsCsvPath);

// A channel CSV read back onto the list: a row names the channel by its item
// number (1-based list position), and every field it gives becomes an edit
// of that channel; columns left out and channels not named stay as they
// are. The first bad cell (by line and column) refuses the whole file.
// The file may be UTF-8 (with or without the byte order mark) or Latin-1,
// with "," or ";" between the cells (told by the header row).
//
// A row with an empty item cell adds a channel (its tp cell must name a
// transponder) in the first empty slot, or at the end; a "delete" column
// with 1 takes the channel named by the item out of the list, which closes
// up behind it. Edits come first, then the deletes, then the additions.
struct ImportedChannels {
  std::vector<ListRow> rows;  // the list with the edits applied
  int changedRows = 0;
  int deletedRows = 0;
  int addedRows = 0;
};
Outcome<ImportedChannels> importChannelsCsv(std::string_view csv, std::vector<ListRow> channels,
                                            const ChannelImage& image, int transponders);

}  // namespace quorix
