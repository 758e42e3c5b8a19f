#pragma once
// Builds small firmware images with channel and transponder tables for the
// tests, the fuzz seeds and the mutation test.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quorix {

struct ChannelSpec {
  std::string name = "CHANNEL";  // up to 16 bytes, zero-padded
  std::uint8_t flags = 0x04;
  std::uint8_t tpIndex = 1;
  std::uint16_t sid = 1, vpid = 0x100, apid = 0x101, vecm = 0xFFFF, aecm = 0xFFFF, pcr = 0x100;
};

struct TransponderSpec {
  std::uint32_t frequency = 1100000;
  std::uint16_t tid = 1, nid = 1;
  std::uint8_t channels = 1, symbolRateCode = 2, fecCode = 2, tuningFlags = 0x01;
};

inline void putBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline std::vector<std::uint8_t> channelRecord(const ChannelSpec& c) {
  std::vector<std::uint8_t> r(16, 0);
  std::memcpy(r.data(), c.name.data(), std::min<std::size_t>(c.name.size(), 16));
  r.push_back(c.flags);
  r.push_back(c.tpIndex);
  for (std::uint16_t v : {c.sid, c.vpid, c.apid, c.vecm, c.aecm, c.pcr}) putBigEndian(r, v, 2);
  return r;
}

inline std::vector<std::uint8_t> transponderRecord(const TransponderSpec& t) {
  std::vector<std::uint8_t> r;
  putBigEndian(r, t.frequency, 4);
  putBigEndian(r, t.tid, 2);
  putBigEndian(r, t.nid, 2);
  for (std::uint8_t v : {t.channels, t.symbolRateCode, t.fecCode, t.tuningFlags}) r.push_back(v);
  return r;
}

class TestImage {
public:
  explicit TestImage(std::size_t size = 0x40000) : bytes(size, 0xFF) {}

  // `kind` is "TPT" or "TCS"; any other text writes that text as the marker.
  TestImage& marker(std::uint32_t section, const std::string& kind) {
    std::memset(&bytes[section + 0x20], 0, 4);
    std::memcpy(&bytes[section + 0x20], kind.data(), std::min<std::size_t>(kind.size(), 4));
    return *this;
  }

  // Writes the length word (by default 4 + the records' size) and the records.
  TestImage& table(std::uint32_t section, const std::vector<std::vector<std::uint8_t>>& records,
                   std::int64_t lengthField = -1) {
    std::size_t at = section + 0x44;
    for (const auto& r : records) {
      std::memcpy(&bytes[at], r.data(), r.size());
      at += r.size();
    }
    const auto length = static_cast<std::uint32_t>(
        lengthField >= 0 ? lengthField : static_cast<std::int64_t>(at - (section + 0x40)));
    for (int i = 0; i < 4; ++i) bytes[section + 0x40 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return *this;
  }

  TestImage& channels(std::uint32_t section, const std::vector<ChannelSpec>& specs) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& s : specs) records.push_back(channelRecord(s));
    return marker(section, "TCS").table(section, records);
  }

  TestImage& transponders(std::uint32_t section, const std::vector<TransponderSpec>& specs) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& s : specs) records.push_back(transponderRecord(s));
    return marker(section, "TPT").table(section, records);
  }

  std::vector<std::uint8_t> bytes;
};

// The usual layout: transponders at 0x10000, channels at 0x20000.
inline TestImage usualImage(const std::vector<ChannelSpec>& channels = {ChannelSpec{}},
                            const std::vector<TransponderSpec>& transponders = {TransponderSpec{}}) {
  TestImage image;
  image.transponders(0x10000, transponders).channels(0x20000, channels);
  return image;
}

}  // namespace quorix
