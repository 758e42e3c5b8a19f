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

// item,name,favorite,parental,active,tp,sid,vpid,apid,vecm,aecm,pcr
std::string channelsCsv(const std::vector<ListRow>& channels, const ChannelImage& image);
// item,frequency_mhz,frequency_value,tid,nid,channels,symbol_rate_code,fec_code,tuning_flags
// from the transponder rows of the list (the rows an expansion adds are left out).
std::string transpondersCsv(const std::vector<ListRow>& transponders, const ChannelImage& image);

// Where the transponders go when the channels go to `channelsCsvPath`.
std::string transpondersCsvName(const std::string& channelsCsvPath);

// A channel CSV read back onto the list: a row names the channel by its item
// number (1-based list position), and every field it gives becomes an edit
// of that channel; columns left out and channels not named stay as they
// are. The first bad cell (by line and column) refuses the whole file.
struct ImportedChannels {
  std::vector<ListRow> rows;  // the list with the edits applied
  int changedRows = 0;
};
Outcome<ImportedChannels> importChannelsCsv(std::string_view csv, std::vector<ListRow> channels,
                                            const ChannelImage& image, int transponders);

}  // namespace quorix
