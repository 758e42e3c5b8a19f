// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Builds small firmware images with channel and transponder tables for the
// tests, the fuzz seeds and the mutation test.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ByteOrder.h"

namespace quorix {

struct ChannelFields {
  std::string name = "CHANNEL";  // up to 16 bytes, zero-padded
  std::uint8_t flags = 0x04;
  std::uint8_t tpIndex = 1;
  std::uint16_t sid = 1, vpid = 0x100, apid = 0x101, vecm = 0xFFFF, aecm = 0xFFFF, pcr = 0x100;
};

struct TransponderFields {
  std::uint32_t frequency = 1100000;
  std::uint16_t tid = 1, nid = 1;
  std::uint8_t channels = 1, symbolRateCode = 2, fecCode = 2, tuningFlags = 0x01;
};

inline std::vector<std::uint8_t> channelRecord(const ChannelFields& c) {
  std::vector<std::uint8_t> r(30, 0);
  std::memcpy(r.data(), c.name.data(), std::min<std::size_t>(c.name.size(), 16));
  r[16] = c.flags;
  r[17] = c.tpIndex;
  std::uint8_t* at = &r[18];
  for (std::uint16_t v : {c.sid, c.vpid, c.apid, c.vecm, c.aecm, c.pcr}) {
    writeBigEndian16(at, v);
    at += 2;
  }
  return r;
}

inline std::vector<std::uint8_t> transponderRecord(const TransponderFields& t) {
  std::vector<std::uint8_t> r(12, 0);
  writeBigEndian32(&r[0], t.frequency);
  writeBigEndian16(&r[4], t.tid);
  writeBigEndian16(&r[6], t.nid);
  r[8] = t.channels, r[9] = t.symbolRateCode, r[10] = t.fecCode, r[11] = t.tuningFlags;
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
    writeLittleEndian32(&bytes[section + 0x40], length);
    return *this;
  }

  TestImage& channels(std::uint32_t section, const std::vector<ChannelFields>& fields) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& s : fields) records.push_back(channelRecord(s));
    return marker(section, "TCS").table(section, records);
  }

  TestImage& transponders(std::uint32_t section, const std::vector<TransponderFields>& fields) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& s : fields) records.push_back(transponderRecord(s));
    return marker(section, "TPT").table(section, records);
  }

  std::vector<std::uint8_t> bytes;
};

// The usual layout: transponders at 0x10000, channels at 0x20000.
inline TestImage usualImage(const std::vector<ChannelFields>& channels = {ChannelFields{}},
                            const std::vector<TransponderFields>& transponders = {
                                TransponderFields{}}) {
  TestImage image;
  image.transponders(0x10000, transponders).channels(0x20000, channels);
  return image;
}

}  // namespace quorix
