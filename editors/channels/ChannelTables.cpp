// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelTables.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "ByteOrder.h"
#include "FileByteSource.h"
#include "HexText.h"

namespace quorix {

namespace {

constexpr std::size_t kLengthFieldSize = 4;
constexpr std::uint32_t kTransponderMarker = 0x00545054;  // "TPT\0" read little-endian
constexpr std::uint32_t kChannelMarker = 0x00534354;      // "TCS\0"

// A record at or above bit 24 would get a tag that reads as a transponder or
// auxiliary row, so records there are not listed.
constexpr std::uint64_t kTaggableLimit = kTransponderRowBit;
// No listed record reaches past this, so no load needs more of an image.
constexpr std::uint64_t kReadLimit = kTaggableLimit + kChannelRecordSize;
// The number column of a transponder line is four characters wide.
constexpr int kMaxTransponderRows = 9999;

std::string offsetText(std::uint64_t value) { return "0x" + hex8(value); }

// An image as the reader sees it: the bytes read from its start, and the
// size it has. When the read stopped short (a bad sector, a file that
// shrank), what lies past those bytes is asked of the source piece by piece,
// so that only a table that needs an unreadable byte ends the load.
struct ImageBytes {
  std::span<const std::uint8_t> readable;
  std::uint64_t size = 0;
  ByteSource* rest = nullptr;
};

class TableReader {
public:
  TableReader(ImageBytes image, NumberMode mode, TableRowSink& rows)
      : image_(image), mode_(mode), rows_(rows) {}

  TableLoadReport read() {
    findTables();
    if (!report_.ok()) return std::move(report_);
    if (!channelStart_ || !transponderStart_) {
      report_.error = kNoTablesError;
      return std::move(report_);
    }
    if (readTable("TCS", *channelStart_, kChannelRecordSize,
                  [this](auto offset, auto bytes) { addChannel(offset, bytes); }) &&
        readTable("TPT", *transponderStart_, kTransponderRecordSize,
                  [this](auto offset, auto bytes) { addTransponder(offset, bytes); })) {
      rows_.transponderRow(kEmptyChannelTag, kEmptyChannelLine);
    }
    return std::move(report_);
  }

private:
  // A later section with the same marker replaces an earlier one.
  void findTables() {
    for (const std::uint64_t section : kTableSections) {
      if (section + kTableMarkerOffset + 4 > image_.size) break;
      const std::uint8_t* marker = bytesAt(section + kTableMarkerOffset, 4);
      if (!marker) return;
      const TableKind kind = tableKindOfMarker(readLittleEndian32(marker));
      if (kind == TableKind::Transponders) transponderStart_ = section + kTableStartOffset;
      if (kind == TableKind::Channels) channelStart_ = section + kTableStartOffset;
    }
  }

  // Reads the records of one table, at least one, up to its length field, the
  // end of the file or a listing limit, whichever comes first. False when a
  // read failed and the load must end.
  template <typename AddRecord>
  bool readTable(const char* name, std::uint64_t start, std::size_t recordSize,
                 AddRecord addRecord) {
    const std::string where = std::string(name) + " table at " + offsetText(start);
    if (start + kLengthFieldSize > image_.size) {
      warn(where + " lies past the end of the file; no records listed.");
      return true;
    }
    const std::uint8_t* lengthField = bytesAt(start, kLengthFieldSize);
    if (!lengthField) return false;
    const std::uint64_t length = readLittleEndian32(lengthField);
    // The length counts itself, so below 4 it is wrong; the receiver still
    // reads the first record, and so do we.
    if (length < kLengthFieldSize)
      warn(where + ": its length " + offsetText(length) +
           " is shorter than the length field itself; its first record is read all the same.");
    const std::uint64_t end = start + length;

    std::uint64_t offset = start + kLengthFieldSize;
    do {
      if (offset + recordSize > image_.size) {
        warnEndOfFile(where, length, end, offset);
        break;
      }
      if (offset >= kTaggableLimit) {
        warn(where + ": records from offset " + offsetText(kTaggableLimit) + " on are not listed.");
        break;
      }
      if (recordSize == kTransponderRecordSize && transponderRows_ >= kMaxTransponderRows) {
        warn(where + ": only the first " + std::to_string(kMaxTransponderRows) +
             " records are listed.");
        break;
      }
      const std::uint8_t* record = bytesAt(offset, recordSize);
      if (!record) return false;
      addRecord(static_cast<std::uint32_t>(offset), record);
      offset += recordSize;
    } while (offset < end);
    return true;
  }

  // Says which of the two it was: the file ends inside a record, or the
  // length promised records the file does not have.
  void warnEndOfFile(const std::string& where, std::uint64_t length, std::uint64_t end,
                     std::uint64_t offset) {
    if (offset < image_.size)
      warn(where + ": the record at " + offsetText(offset) +
           " is cut short by the end of the file; it is not listed.");
    else if (end > image_.size)
      warn(where + ": its length " + offsetText(length) +
           " runs past the end of the file; reading stopped there.");
    else  // a length below 4 right at the end of the file
      warn(where + ": the file ends before its first record; no records listed.");
  }

  void addChannel(std::uint32_t offset, const std::uint8_t* bytes) {
    const ChannelRecord channel = ChannelRecord::decode(
        std::span<const std::uint8_t, kChannelRecordSize>(bytes, kChannelRecordSize));
    const bool emptySlot = channel.tpIndex == kEmptySlotTpIndex;
    if (!emptySlot && channel.tpIndex > highestLinkedTpIndex_)
      highestLinkedTpIndex_ = channel.tpIndex;
    writeChannelLine(line_.data(), channel, mode_);
    rows_.channelRow(emptySlot ? kEmptySlotTag : offset,
                     std::string_view(line_.data(), kChannelLineLength));
  }

  void addTransponder(std::uint32_t offset, const std::uint8_t* bytes) {
    const TransponderRecord transponder = TransponderRecord::decode(
        std::span<const std::uint8_t, kTransponderRecordSize>(bytes, kTransponderRecordSize));
    const int listed = transponderRows_++;
    // A blank record in front of a transponder that channels link to means
    // the table was not read the way the receiver lays it out.
    if (transponder.tid == 0 && transponder.nid == 0 && transponder.channels == 0 &&
        listed < highestLinkedTpIndex_) {
      warn("TPT Interpreter failure detected.\n\nTPT last Index = " + std::to_string(listed) +
           "\nLink needed for TPT Index = " + std::to_string(highestLinkedTpIndex_) + "\nTID=0");
    }
    writeTransponderLine(line_.data(), listed + 1, transponder, mode_);
    rows_.transponderRow(offset | kTransponderRowBit,
                         std::string_view(line_.data(), kTransponderLineLength));
  }

  // The `count` bytes at `offset`, or nothing (and the load's error) when
  // they cannot be read. `count` is at most a record.
  const std::uint8_t* bytesAt(std::uint64_t offset, std::size_t count) {
    const std::span<const std::uint8_t> readable = image_.readable;
    if (offset <= readable.size() && count <= readable.size() - offset) return &readable[offset];
    if (image_.rest && image_.rest->readAt(offset, piece_.data(), count)) return piece_.data();
    report_.error = "Cannot read the image at offset " + offsetText(offset) + ".";
    return nullptr;
  }

  void warn(std::string text) { report_.warnings.push_back(std::move(text)); }

  const ImageBytes image_;
  const NumberMode mode_;
  TableRowSink& rows_;
  TableLoadReport report_;
  std::array<char, std::max(kChannelLineLength, kTransponderLineLength)> line_{};
  std::array<std::uint8_t, std::max(kChannelRecordSize, kTransponderRecordSize)> piece_{};
  std::optional<std::uint64_t> channelStart_;
  std::optional<std::uint64_t> transponderStart_;
  int highestLinkedTpIndex_ = 0;
  int transponderRows_ = 0;
};

class RowCollector : public TableRowSink {
public:
  explicit RowCollector(ChannelTables& tables) : tables_(tables) {}
  void channelRow(std::uint32_t tag, std::string_view line) override {
    tables_.channels.push_back({tag, std::string(line)});
  }
  void transponderRow(std::uint32_t tag, std::string_view line) override {
    tables_.transponders.push_back({tag, std::string(line)});
  }

private:
  ChannelTables& tables_;
};

template <typename Image>
ChannelTables collectRows(Image&& image, NumberMode mode) {
  ChannelTables tables;
  RowCollector collector(tables);
  static_cast<TableLoadReport&>(tables) = readChannelTables(image, mode, collector);
  return tables;
}

}  // namespace

TableKind tableKindOfMarker(std::uint32_t word) {
  if (word == kTransponderMarker) return TableKind::Transponders;
  if (word == kChannelMarker) return TableKind::Channels;
  return TableKind::None;
}

TableStarts findTableStarts(std::span<const std::uint8_t> image) {
  TableStarts starts;
  for (const std::uint64_t section : kTableSections) {
    if (section + kTableMarkerOffset + 4 > image.size()) break;
    const TableKind kind =
        tableKindOfMarker(readLittleEndian32(&image[section + kTableMarkerOffset]));
    if (kind == TableKind::Transponders) starts.transponders = section + kTableStartOffset;
    if (kind == TableKind::Channels) starts.channels = section + kTableStartOffset;
  }
  return starts;
}

TableLoadReport readChannelTables(std::span<const std::uint8_t> image, NumberMode mode,
                                  TableRowSink& rows) {
  return TableReader({image, image.size()}, mode, rows).read();
}

TableLoadReport readChannelTables(ByteSource& image, NumberMode mode, TableRowSink& rows) {
  const std::optional<std::uint64_t> size = image.size();
  if (!size) {
    TableLoadReport report;
    report.error = "Cannot read the size of the image.";
    return report;
  }
  // One read of all the tables can reach: a few MiB at most, and far
  // quicker than a read per record.
  const auto wanted = static_cast<std::size_t>(std::min(*size, kReadLimit));
  const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
  const Transfer got = image.readAt(0, bytes.get(), wanted);
  ByteSource* rest = got.complete() ? nullptr : &image;
  return TableReader({{bytes.get(), got.count}, *size, rest}, mode, rows).read();
}

TableLoadReport readChannelTables(const std::string& path, NumberMode mode, TableRowSink& rows) {
  FileByteSource file;
  if (const IoStatus opened = file.openForReading(path); !opened) {
    TableLoadReport report;
    report.error = "Cannot open " + path + ": " + opened.message();
    return report;
  }
  return readChannelTables(file, mode, rows);
}

ChannelTables loadChannelTables(std::span<const std::uint8_t> image, NumberMode mode) {
  return collectRows(image, mode);
}

ChannelTables loadChannelTables(ByteSource& image, NumberMode mode) {
  return collectRows(image, mode);
}

ChannelTables loadChannelTables(const std::string& path, NumberMode mode) {
  return collectRows(path, mode);
}

}  // namespace quorix
