// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelWriteBack.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"
#include "ChannelEditor.h"
#include "FileByteSource.h"
#include "HexText.h"
#include "LineFields.h"

namespace quorix {

namespace {

// Each table opens with a 4-byte little-endian length word, and its records follow right after it.
constexpr std::size_t kLengthFieldSize = 4;
// The name takes the first 16 bytes of a record and is copied as stored, with no terminator added.
constexpr std::size_t kNameSize = 16;

// Formats a table offset for the writeBack refusal message.
std::string offsetText(std::uint64_t value) { return "0x" + hex8(value); }

// Where the records of the table at `start` (its length word) end: where
// its length says, at the end of the file or at the next table section,
// whichever comes first, so that a write never reaches into another table.
std::uint64_t tableEnd(const std::vector<std::uint8_t>& bytes, std::uint64_t start) {
  // The length is counted from the length word's own first byte. A table at 0x10040 with length
  // 0x100 ends at 0x10140. A length word that does not fit in the file gives 0, so the table has
  // no records.
  const std::uint64_t lengthEnd =
      start + kLengthFieldSize > bytes.size() ? 0 : start + readLittleEndian32(&bytes[start]);
  std::uint64_t end = std::min<std::uint64_t>(lengthEnd, bytes.size());
  // A later section ends the table only when its marker names a table. Sections at or before
  // `start`, and those whose marker lies past the file, are skipped. A channel table at 0x10040
  // with a named section at 0x20000 ends there at the latest.
  for (const std::uint64_t section : kTableSections) {
    if (section <= start || section + kTableMarkerOffset + 4 > bytes.size()) continue;
    if (tableKindOfMarker(readLittleEndian32(&bytes[section + kTableMarkerOffset])) !=
        TableKind::None)
      end = std::min(end, section);
  }
  // Rows are tagged by their offset below bit 24; the loader lists no record there.
  return std::min<std::uint64_t>(end, kTransponderRowBit + kChannelRecordSize - 1);
}

// Accepts only "0" or "1". A blank, another character or a line too short for the column returns
// false and leaves `on` untouched.
bool flagDigit(std::string_view line, ChannelFlag flag, bool& on) {
  const std::string_view digit = channelFlagField(line, flag);
  if (digit != "0" && digit != "1") return false;
  on = digit == "1";
  return true;
}

}  // namespace

// Layout: name at 0-15, flags at 16, TP index at 17, then SID, VPID, APID, VECM, AECM and PCR as
// big-endian 16-bit words from byte 18 on.
void encodeChannelRecord(const ChannelRecord& record,
                         std::span<std::uint8_t, kChannelRecordSize> out) {
  std::memcpy(out.data(), record.name.data(), kNameSize);
  out[16] = record.flags;
  out[17] = record.tpIndex;
  std::uint8_t* at = out.data() + 18;
  for (const std::uint16_t field :
       {record.sid, record.vpid, record.apid, record.vecm, record.aecm, record.pcr}) {
    writeBigEndian16(at, field);
    at += 2;
  }
}

// SID and VPID become 0 and the other four identifiers kNoValue. The TP index is the value
// holdsChannel reads as an empty row.
ChannelRecord emptySlotRecord() {
  ChannelRecord record;
  record.tpIndex = kEmptySlotTpIndex;
  record.sid = record.vpid = 0;
  record.apid = record.vecm = record.aecm = record.pcr = kNoValue;
  return record;
}

// A dot counts only inside the last path component and not as its first character. "fw.bin" gives
// "fw-edited.bin", "a.d/img" gives "a.d/img-edited", and "/x/.cfg" gives "/x/.cfg-edited". Only
// '/' is taken as a separator.
std::string nameWithSuffix(const std::string& path, const std::string& suffix) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

// The top byte must be exactly bit 24, which drops the spacer, heading and count rows. The Empty
// Channel row is dropped because its tag is bit 24 alone.
int transponderCount(const std::vector<ListRow>& transponders) {
  return static_cast<int>(std::count_if(transponders.begin(), transponders.end(), [](auto& row) {
    return (row.tag & 0xFF000000u) == kTransponderRowBit && row.tag != kEmptyChannelTag;
  }));
}

// The size is checked against kMaxEditableImage before the buffer is allocated. The file is then
// read whole from offset 0 in one call, and every failure names the path.
Outcome<ChannelImage> readChannelImage(const std::string& path, NumberMode mode) {
  FileByteSource file;
  if (const IoStatus opened = file.openForReading(path); !opened)
    return Failure{"Cannot open " + path + ": " + opened.message()};
  const std::optional<std::uint64_t> size = file.size();
  if (!size) return Failure{"Cannot read the size of " + path + "."};
  if (*size > kMaxEditableImage)
    return Failure{path + " is larger than 64 MiB; it is no firmware image."};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  if (const Transfer got = file.readAt(0, bytes.data(), bytes.size()); !got)
    return Failure{"Cannot read " + path + ": " + got.describe(bytes.size())};
  return ChannelImage(std::move(bytes), mode);
}

ChannelImage::ChannelImage(std::vector<std::uint8_t> bytes, NumberMode mode)
    : bytes_(std::move(bytes)), mode_(mode) {
  // The lists are loaded only when both tables are there; without them
  // there is no list to write back, and an empty one must not wipe a table.
  const TableStarts starts = findTableStarts(bytes_);
  if (!starts.channels || !starts.transponders) return;
  tableStart_ = starts.channels;
  // The first record starts right after the channel table's length word.
  const std::uint64_t first = *tableStart_ + kLengthFieldSize;
  const std::uint64_t end = tableEnd(bytes_, *tableStart_);
  // Only whole records count as slots; a remainder shorter than kChannelRecordSize is dropped. If
  // the table has no room for a record, slotCount_ stays 0.
  if (end > first) slotCount_ = static_cast<int>((end - first) / kChannelRecordSize);
  // The transponder records are measured the same way: from after the length word up to that
  // table's end, whole records only.
  transponderStart_ = *starts.transponders + kLengthFieldSize;
  const std::uint64_t transpondersEnd = tableEnd(bytes_, *starts.transponders);
  if (transpondersEnd > transponderStart_)
    transponderCount_ =
        static_cast<int>((transpondersEnd - transponderStart_) / kTransponderRecordSize);
}

// The offset is the table start plus the length word plus `slot` records, with 0 as the start when
// no table was found. Because tableEnd caps the end below bit 24 plus one record, every slot
// inside the table starts below bit 24, so its offset can serve as a row tag.
std::uint32_t ChannelImage::slotOffset(int slot) const {
  return static_cast<std::uint32_t>(tableStart_.value_or(0) + kLengthFieldSize +
                                    kChannelRecordSize * static_cast<std::uint64_t>(slot));
}

// Origins are set only here. A row made in any other way keeps kNoOrigin, and recordOf then builds
// it on an empty slot's record.
ChannelTables ChannelImage::load() const {
  ChannelTables tables = loadChannelTables(bytes_, mode_);
  // The loader lists the channel records one after the other from the
  // table's first record.
  for (std::size_t i = 0; i < tables.channels.size(); ++i)
    tables.channels[i].origin = slotOffset(static_cast<int>(i));
  return tables;
}

// Most rows are as they were read, wherever they moved: their line is the
// one their record gives, and the record's bytes are taken as they stand.
const std::uint8_t* ChannelImage::unchangedRecord(const ListRow& row) const {
  // Returns the bytes only when the row has an origin inside the image, its line has full length,
  // and rendering those bytes again gives exactly the row's text. Bytes the line does not show
  // then survive a move. A null result sends writeBack to recordOf.
  if (row.origin == kNoOrigin || std::uint64_t{row.origin} + kChannelRecordSize > bytes_.size() ||
      row.text.size() != kChannelLineLength)
    return nullptr;
  const std::uint8_t* bytes = &bytes_[row.origin];
  std::array<char, kChannelLineLength> line;
  writeChannelLine(line.data(),
                   ChannelRecord::decode(std::span<const std::uint8_t, kChannelRecordSize>(
                       bytes, kChannelRecordSize)),
                   mode_);
  return std::equal(line.begin(), line.end(), row.text.begin()) ? bytes : nullptr;
}

std::optional<ChannelRecord> ChannelImage::recordOf(const ListRow& row) const {
  // The base is the origin's bytes when they lie inside the image, otherwise an empty slot, so
  // fields the line does not carry keep their stored values.
  ChannelRecord record = emptySlotRecord();
  if (row.origin != kNoOrigin && std::uint64_t{row.origin} + kChannelRecordSize <= bytes_.size())
    record = ChannelRecord::decode(
        std::span<const std::uint8_t, kChannelRecordSize>(&bytes_[row.origin], kChannelRecordSize));
  const std::string_view line = row.text;
  // A short line is refused here, before any of its fields are read.
  if (line.size() < kChannelLineLength) return std::nullopt;

  const std::string_view name = channelNameField(line);
  // The name is rewritten only when the line shows a different name, so the stored bytes of an
  // unchanged name are kept.
  if (name != cleanChannelName(record.name)) setChannelName(record, withoutBlanks(name));
  bool favourite = false, parental = false, active = false;
  if (!flagDigit(line, ChannelFlag::Favourite, favourite) ||
      !flagDigit(line, ChannelFlag::Parental, parental) ||
      !flagDigit(line, ChannelFlag::Active, active))
    return std::nullopt;
  setChannelFlag(record, kFavouriteBit, favourite);
  setChannelFlag(record, kParentalBit, parental);
  setChannelFlag(record, kActiveBit, active);
  // If the TP field fails to read, the whole line is refused rather than keeping the stored index.
  const Outcome<std::uint32_t> tp = readDecimal(channelTpField(line), 255);
  if (!tp) return std::nullopt;
  record.tpIndex = static_cast<std::uint8_t>(*tp);
  // Identifiers are read in SID-to-PCR order, as mode_ says numbers are written, and the first
  // unreadable one refuses the line.
  for (int i = 0; i < ChannelEdit::kIdentifiers; ++i) {
    const Outcome<std::uint32_t> value = readIdentifier(channelIdentifierField(line, i), mode_);
    if (!value) return std::nullopt;
    channelIdentifier(record, i) = static_cast<std::uint16_t>(*value);
  }
  return record;
}

std::optional<EditRefusal> ChannelImage::edit(ListRow& row, int position, const ChannelEdit& edit,
                                              int transponders) const {
  // Every refusal below returns before `row` is assigned, so a refused edit changes nothing.
  std::optional<ChannelRecord> record = recordOf(row);
  if (!record) return EditRefusal{"Channel", "its line does not read as a channel"};
  if (edit.name) {
    const std::string_view name = withoutBlanks(*edit.name);
    if (auto refusal = checkChannelName(name)) return refusal;
    setChannelName(*record, name);
  }
  if (edit.favourite) setChannelFlag(*record, kFavouriteBit, *edit.favourite);
  if (edit.parental) setChannelFlag(*record, kParentalBit, *edit.parental);
  if (edit.active) setChannelFlag(*record, kActiveBit, *edit.active);
  // A TP index read from the image is kept even when it names no
  // transponder; a new one must name one (or 255, an empty slot).
  if (edit.tpIndex && *edit.tpIndex != record->tpIndex) {
    const int tp = *edit.tpIndex;
    // With 12 transponders, 13 and 0 are refused while 1 to 12 and 255 pass. An unchanged index
    // skips this check.
    if (tp != kEmptySlotTpIndex && (tp < 1 || tp > transponders))
      return EditRefusal{"TP (index)", "there is no transponder " + std::to_string(tp) + " (1 to " +
                                           std::to_string(transponders) +
                                           ", or 255 for an empty slot)"};
    record->tpIndex = static_cast<std::uint8_t>(tp);
  }
  for (int i = 0; i < ChannelEdit::kIdentifiers; ++i)
    if (edit.identifiers[i]) channelIdentifier(*record, i) = *edit.identifiers[i];

  std::string line = formatChannelLine(*record, mode_);
  // An edit that renders the same line leaves the row, tag included, untouched.
  if (line == row.text) return std::nullopt;
  row.text = std::move(line);
  // As the loader tags a row: its record's offset, 0 for an empty slot.
  if (record->tpIndex == kEmptySlotTpIndex)
    row.tag = kEmptySlotTag;
  else
    row.tag = row.origin != kNoOrigin ? row.origin : slotOffset(position);
  return std::nullopt;
}

Outcome<WrittenImage> ChannelImage::writeBack(const std::vector<ListRow>& rows) const {
  // With no table, slotCount_ is 0 and there are no slots to fill.
  if (!tableStart_)
    return Failure{
        "No channel list was loaded from this image (it needs a channel table and a "
        "transponder table); there is nothing to write back."};
  const int rowCount = static_cast<int>(rows.size());
  // Rows past the last slot may only be empty ones. The first that holds a channel is named
  // 1-based: with 100 slots, channel 102 falls past the end.
  for (int i = slotCount_; i < rowCount; ++i) {
    if (!holdsChannel(rows[i].text)) continue;
    return Failure{"The channel list has " + std::to_string(rowCount) +
                   " rows, but the channel table at " + offsetText(*tableStart_) + " holds " +
                   std::to_string(slotCount_) + " records: channel " + std::to_string(i + 1) +
                   " (" + std::string(withoutBlanks(channelNameField(rows[i].text))) +
                   ") would fall past its end. Delete or clear rows to make room."};
  }
  WrittenImage result;
  result.emptyRowsLeftOut = std::max(0, rowCount - slotCount_);

  // The copy is filled while bytes_ stays as read, so the change count and the transponder recount
  // can compare against it.
  std::vector<std::uint8_t> image = bytes_;
  const ListRow emptySlot{kEmptySlotTag, std::string(kClearedChannelLine)};
  for (int slot = 0; slot < slotCount_; ++slot) {
    // Slots beyond the list's last row are filled with a cleared channel line.
    const ListRow& row = slot < rowCount ? rows[slot] : emptySlot;
    const std::span<std::uint8_t, kChannelRecordSize> out(&image[slotOffset(slot)],
                                                          kChannelRecordSize);
    // Raw bytes are taken first, then a record rebuilt from the line. An unreadable line fails the
    // whole write, and no partial image is returned.
    if (const std::uint8_t* asRead = unchangedRecord(row)) {
      std::memcpy(out.data(), asRead, kChannelRecordSize);
    } else if (const std::optional<ChannelRecord> record = recordOf(row)) {
      encodeChannelRecord(*record, out);
    } else {
      return Failure{"Channel " + std::to_string(slot + 1) + " does not read as a channel line."};
    }
    // The slot is compared with the original bytes at the same place, so a row moved from another
    // slot counts as changed.
    if (!std::equal(out.begin(), out.end(), bytes_.begin() + slotOffset(slot)))
      ++result.changedRecords;
  }
  result.recountedTransponders = recountTransponders(image);
  result.image = std::move(image);
  return result;
}

// Each transponder's channels byte follows the channels that moved to or
// from it. It changes by the difference, not to a fresh count, so that an
// image whose counts follow a rule of their own (only some kinds of channel,
// say) keeps it for the channels that stayed.
int ChannelImage::recountTransponders(std::vector<std::uint8_t>& image) const {
  // 17 is the TP index byte of a channel record, as encodeChannelRecord places it. 8 is the
  // channels byte of a transponder record.
  constexpr std::size_t kTpIndexAt = 17, kChannelsAt = 8;
  // Holds the net change per TP index across all slots. A channel moved from TP 3 to TP 7 gives -1
  // and +1. Reordering channels within one transponder cancels out to 0.
  std::array<int, 256> moved{};
  for (int slot = 0; slot < slotCount_; ++slot) {
    --moved[bytes_[slotOffset(slot) + kTpIndexAt]];
    ++moved[image[slotOffset(slot) + kTpIndexAt]];
  }
  int recounted = 0;
  // TP indexes are 1-based. Index 0, index 255 and indexes past the transponder table are never
  // written.
  for (int number = 1; number <= transponderCount_ && number < kEmptySlotTpIndex; ++number) {
    if (moved[number] == 0) continue;
    std::uint8_t& channels =
        image[transponderStart_ + kTransponderRecordSize * (number - 1) + kChannelsAt];
    // Kept within a byte: a count of 0 that loses a channel stays 0, and since the byte is
    // unchanged it is not counted.
    const int count = std::clamp(channels + moved[number], 0, 255);
    if (count == channels) continue;
    channels = static_cast<std::uint8_t>(count);
    ++recounted;
  }
  return recounted;
}

}  // namespace quorix
