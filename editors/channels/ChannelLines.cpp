#include "ChannelLines.h"

#include <algorithm>
#include <cstdio>

namespace quorix {

namespace {

std::uint16_t bigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
         (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

bool isVisible(char c) { return c >= 0x21 && c <= 0x7E; }

constexpr std::uint64_t kLowBandOscillatorKhz = 9750000;
constexpr std::uint64_t kHighBandOscillatorKhz = 10600000;

}  // namespace

ChannelRecord ChannelRecord::decode(std::span<const std::uint8_t, kChannelRecordSize> bytes) {
  ChannelRecord record;
  std::copy_n(bytes.begin(), record.name.size(), record.name.begin());
  const std::uint8_t* p = bytes.data();
  record.flags = p[16];
  record.tpIndex = p[17];
  record.sid = bigEndian16(p + 18);
  record.vpid = bigEndian16(p + 20);
  record.apid = bigEndian16(p + 22);
  record.vecm = bigEndian16(p + 24);
  record.aecm = bigEndian16(p + 26);
  record.pcr = bigEndian16(p + 28);
  return record;
}

TransponderRecord TransponderRecord::decode(
    std::span<const std::uint8_t, kTransponderRecordSize> bytes) {
  const std::uint8_t* p = bytes.data();
  TransponderRecord record;
  record.frequency = bigEndian32(p);
  record.tid = bigEndian16(p + 4);
  record.nid = bigEndian16(p + 6);
  record.channels = p[8];
  record.symbolRateCode = p[9];
  record.fecCode = p[10];
  record.tuningFlags = p[11];
  return record;
}

std::string renderNumber(std::uint16_t value, NumberMode mode) {
  if (value == kNoValue) return mode == NumberMode::Decimal ? "    -" : "   - ";
  char text[8];
  if (mode == NumberMode::Decimal)
    std::snprintf(text, sizeof text, "%5u", unsigned{value});
  else
    std::snprintf(text, sizeof text, "%4.4X ", unsigned{value});
  return text;
}

std::string cleanChannelName(std::span<const std::uint8_t, 16> name) {
  std::string cleaned(name.size(), ' ');
  for (std::size_t i = 0; i < name.size() && name[i] != 0; ++i) {
    const char c = static_cast<char>(name[i]);
    if (c >= 0x20 && c <= 0x7E && c != ';') cleaned[i] = c;
  }
  // Left-align, keeping the width; a name of blanks only stays as it is.
  const auto firstVisible = std::find_if(cleaned.begin(), cleaned.end(), isVisible);
  if (firstVisible != cleaned.end()) {
    std::rotate(cleaned.begin(), firstVisible, cleaned.end());
  }
  return cleaned;
}

int channelCategory(const ChannelRecord& c) {
  if (c.vpid == 0) return 0;
  if (c.vpid != kNoValue) return 1;
  if (c.apid != kNoValue) return 2;
  if (c.pcr != kNoValue) return 4;
  if (c.sid != 0) return 3;
  return 0;
}

std::string formatChannelLine(const ChannelRecord& c, NumberMode mode) {
  const std::string name = cleanChannelName(c.name);
  char line[kChannelLineLength + 1];
  std::snprintf(line, sizeof line, "%16s;%d;%d;%d;%d;%3d;%5s;%5s;%5s;%5s;%5s;%5s;", name.c_str(),
                channelCategory(c), (c.flags >> 1) & 1, c.flags & 1, (c.flags >> 2) & 1,
                int{c.tpIndex}, renderNumber(c.sid, mode).c_str(),
                renderNumber(c.vpid, mode).c_str(), renderNumber(c.apid, mode).c_str(),
                renderNumber(c.vecm, mode).c_str(), renderNumber(c.aecm, mode).c_str(),
                renderNumber(c.pcr, mode).c_str());
  return line;
}

std::uint64_t displayedFrequencyKhz(const TransponderRecord& t) {
  const bool highBand = (t.tuningFlags & 0x01) != 0;
  return std::uint64_t{t.frequency} + (highBand ? kHighBandOscillatorKhz : kLowBandOscillatorKhz);
}

std::string formatTransponderLine(int number, const TransponderRecord& t, NumberMode mode) {
  // The largest stored value still fits the 11-character frequency column.
  const double megahertz = static_cast<double>(displayedFrequencyKhz(t)) / 1000.0;
  char line[kTransponderLineLength + 16];
  std::snprintf(line, sizeof line, "%4d;  %11.3f;%5s;%5s;%6d;%6d;%6d;%6d;", number, megahertz,
                renderNumber(t.tid, mode).c_str(), renderNumber(t.nid, mode).c_str(),
                int{t.channels}, int{t.symbolRateCode}, int{t.fecCode}, int{t.tuningFlags});
  return line;
}

}  // namespace quorix
