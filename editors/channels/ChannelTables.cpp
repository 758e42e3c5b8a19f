#include "ChannelTables.h"

#include <array>
#include <cstdio>
#include <optional>

namespace quorix {

namespace {

constexpr std::array<std::uint64_t, 3> kSections = {0x10000, 0x20000, 0x30000};
constexpr std::uint64_t kMarkerOffset = 0x20;
constexpr std::uint64_t kTableOffset = 0x40;
constexpr std::uint32_t kTransponderMarker = 0x00545054;  // "TPT\0" read little-endian
constexpr std::uint32_t kChannelMarker = 0x00534354;      // "TCS\0"

// A record at or above bit 24 would get a tag that reads as a transponder or
// auxiliary row, so records there are not listed.
constexpr std::uint64_t kTaggableLimit = kTransponderRowBit;
// The number column of a transponder line is four characters wide.
constexpr int kMaxTransponderRows = 9999;

std::uint32_t littleEndian32(const std::array<std::uint8_t, 4>& b) {
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
         (std::uint32_t{b[3]} << 24);
}

std::string hex8(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
  return text;
}

class TableLoader {
public:
  TableLoader(TableImage& image, NumberMode mode) : image_(image), mode_(mode) {}

  ChannelTables load() {
    findTables();
    if (!result_.ok()) return std::move(result_);
    if (!channelStart_ || !transponderStart_) {
      result_.error = kNoTablesError;
      return std::move(result_);
    }
    if (readTable("TCS", *channelStart_, kChannelRecordSize,
                  [this](auto offset, auto bytes) { addChannel(offset, bytes); }) &&
        readTable("TPT", *transponderStart_, kTransponderRecordSize,
                  [this](auto offset, auto bytes) { addTransponder(offset, bytes); })) {
      result_.transponders.push_back({kEmptyChannelTag, std::string(kEmptyChannelLine)});
    }
    return std::move(result_);
  }

private:
  // A later section with the same marker replaces an earlier one.
  void findTables() {
    for (const std::uint64_t section : kSections) {
      std::array<std::uint8_t, 4> marker{};
      if (section + kMarkerOffset + marker.size() > image_.size()) break;
      if (!readAt(section + kMarkerOffset, marker)) return;
      const std::uint32_t word = littleEndian32(marker);
      if (word == kTransponderMarker) transponderStart_ = section + kTableOffset;
      if (word == kChannelMarker) channelStart_ = section + kTableOffset;
    }
  }

  // Reads the records of one table, at least one, up to its length field, the
  // end of the file or a listing limit, whichever comes first. False when a
  // read failed and the load must end.
  template <typename AddRecord>
  bool readTable(const char* name, std::uint64_t start, std::size_t recordSize,
                 AddRecord addRecord) {
    const std::string where = std::string(name) + " table at " + hex8(start);
    std::array<std::uint8_t, 4> lengthField{};
    if (start + lengthField.size() > image_.size()) {
      warn(where + " lies past the end of the file; no records listed.");
      return true;
    }
    if (!readAt(start, lengthField)) return false;
    const std::uint64_t length = littleEndian32(lengthField);
    const std::uint64_t end = start + length;

    std::array<std::uint8_t, kChannelRecordSize> buffer{};
    const std::span<std::uint8_t> record(buffer.data(), recordSize);
    std::uint64_t offset = start + lengthField.size();
    do {
      if (offset + recordSize > image_.size()) {
        warn(where + ": its length " + hex8(length) +
             " runs past the end of the file; reading stopped there.");
        break;
      }
      if (offset >= kTaggableLimit) {
        warn(where + ": records from offset " + hex8(kTaggableLimit) + " on are not listed.");
        break;
      }
      if (recordSize == kTransponderRecordSize &&
          result_.transponders.size() >= kMaxTransponderRows) {
        warn(where + ": only the first " + std::to_string(kMaxTransponderRows) +
             " records are listed.");
        break;
      }
      if (!readAt(offset, record)) return false;
      addRecord(static_cast<std::uint32_t>(offset), record);
      offset += recordSize;
    } while (offset < end);
    return true;
  }

  void addChannel(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    const ChannelRecord channel =
        ChannelRecord::decode(bytes.first<kChannelRecordSize>());
    const bool emptySlot = channel.tpIndex == kEmptySlotTpIndex;
    if (!emptySlot && channel.tpIndex > highestLinkedTpIndex_)
      highestLinkedTpIndex_ = channel.tpIndex;
    result_.channels.push_back(
        {emptySlot ? kEmptySlotTag : offset, formatChannelLine(channel, mode_)});
  }

  void addTransponder(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    const TransponderRecord transponder =
        TransponderRecord::decode(bytes.first<kTransponderRecordSize>());
    const int listed = static_cast<int>(result_.transponders.size());
    // A blank record in front of a transponder that channels link to means
    // the table was not read the way the receiver lays it out.
    if (transponder.tid == 0 && transponder.nid == 0 && transponder.channels == 0 &&
        listed < highestLinkedTpIndex_) {
      warn("TPT Interpreter failure detected.\n\nTPT last Index = " + std::to_string(listed) +
           "\nLink needed for TPT Index = " + std::to_string(highestLinkedTpIndex_) +
           "\nTID=0");
    }
    result_.transponders.push_back(
        {offset | kTransponderRowBit, formatTransponderLine(listed + 1, transponder, mode_)});
  }

  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (image_.read(offset, out)) return true;
    result_.error = "Cannot read the image at offset " + hex8(offset) + ".";
    return false;
  }

  void warn(std::string text) { result_.warnings.push_back(std::move(text)); }

  TableImage& image_;
  const NumberMode mode_;
  ChannelTables result_;
  std::optional<std::uint64_t> channelStart_;
  std::optional<std::uint64_t> transponderStart_;
  int highestLinkedTpIndex_ = 0;
};

}  // namespace

ChannelTables loadChannelTables(TableImage& image, NumberMode mode) {
  return TableLoader(image, mode).load();
}

ChannelTables loadChannelTables(std::span<const std::uint8_t> image, NumberMode mode) {
  MemoryTableImage memory(image);
  return loadChannelTables(memory, mode);
}

ChannelTables loadChannelTables(const std::string& path, NumberMode mode) {
  FileTableImage file(path);
  if (!file.openError().empty()) {
    ChannelTables result;
    result.error = file.openError();
    return result;
  }
  return loadChannelTables(file, mode);
}

}  // namespace quorix
