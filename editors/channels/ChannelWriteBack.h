// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ChannelEdit.h"
#include "ChannelLines.h"
#include "ChannelTables.h"
#include "Outcome.h"
#include "RowList.h"

namespace quorix {

struct WrittenImage {
  std::vector<std::uint8_t> image;
  int changedRecords = 0;
  int emptyRowsLeftOut = 0;  // empty slots past the table's end, not written
  // Transponders whose channels byte changed because channels moved to or
  // from them.
  int recountedTransponders = 0;
};

// The firmware image an editor works on, kept whole so that the edited
// channel list can be written back into it. The channel table's place and
// size are fixed by the image: rows fill its records in list order (the
// order the receiver lists them in), and every byte outside them stays as
// read but the transponders' channel counts, which follow the channels.
class ChannelImage {
public:
  ChannelImage() = default;
  ChannelImage(std::vector<std::uint8_t> bytes, NumberMode mode);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  NumberMode mode() const { return mode_; }
  // Records of the channel table that lie whole inside the table, the file
  // and in front of the next table section: the ones a write may fill.
  int slotCount() const { return slotCount_; }
  std::uint32_t slotOffset(int slot) const;

  // Both lists as the editor loads them, each channel row with its origin.
  ChannelTables load() const;

  // The record a row stands for: the bytes it was read from (every byte kept
  // that its line shows unchanged), or an empty slot's for a row read from
  // none, with the fields of its line applied. Nothing when the line does
  // not read as a channel line.
  std::optional<ChannelRecord> recordOf(const ListRow& row) const;

  // Applies `edit` to `row`, which stands at `position` of a list whose
  // transponder table has `transponders` records. The line (with its
  // category) and the tag follow the new values; a refused edit leaves the
  // row as it was.
  std::optional<EditRefusal> edit(ListRow& row, int position, const ChannelEdit& edit,
                                  int transponders) const;

  // The image with the channel table rebuilt from `rows`: a row per record
  // in list order, empty slots after the last row. Refused (with the reason)
  // when a row holding a channel falls past the table's last record.
  Outcome<WrittenImage> writeBack(const std::vector<ListRow>& rows) const;

private:
  const std::uint8_t* unchangedRecord(const ListRow& row) const;
  int recountTransponders(std::vector<std::uint8_t>& image) const;

  std::vector<std::uint8_t> bytes_;
  NumberMode mode_ = NumberMode::Decimal;
  std::optional<std::uint64_t> tableStart_;
  int slotCount_ = 0;
  std::uint64_t transponderStart_ = 0;  // the first transponder record
  int transponderCount_ = 0;
};

// A record as the image stores it: the inverse of ChannelRecord::decode.
void encodeChannelRecord(const ChannelRecord& record,
                         std::span<std::uint8_t, kChannelRecordSize> out);
// What a cleared channel is written as: no name, no flags, TP index 255.
ChannelRecord emptySlotRecord();

// How many transponder records a transponder list holds (without the Empty
// Channel line and the rows an expansion adds): the TP indexes an edit may name.
int transponderCount(const std::vector<ListRow>& transponders);

// Reads a whole image file for editing. Files above kMaxEditableImage are
// refused: no receiver's flash is near that size.
inline constexpr std::uint64_t kMaxEditableImage = 64ull << 20;
Outcome<ChannelImage> readChannelImage(const std::string& path, NumberMode mode);

// `path` with `suffix` put in front of its extension: "NAME.EXT" gives
// "NAME-edited.EXT" for "-edited" (".../NAME-edited" without an extension).
std::string nameWithSuffix(const std::string& path, const std::string& suffix);
inline std::string editedImageName(const std::string& path) {
  return nameWithSuffix(path, "-edited");
}

}  // namespace quorix
