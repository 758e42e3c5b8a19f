// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A 2 MiB firmware image with full tables, shared by the channel benchmarks.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ByteOrder.h"

namespace quorix::bench {

constexpr std::uint32_t kImageSize = 0x200000;
constexpr std::uint32_t kTransponderSection = 0x10000;
constexpr std::uint32_t kChannelSection = 0x30000;

inline void putTableHeader(std::vector<std::uint8_t>& image, std::uint32_t section,
                           const char* marker, std::uint32_t length) {
  std::memset(&image[section + 0x20], 0, 4);
  std::memcpy(&image[section + 0x20], marker, 3);
  writeLittleEndian32(&image[section + 0x40], length);
}

// Transponders fill their section; channels run from 0x30000 to the end of
// the image. The fields vary so that every column path is taken: blanks,
// "none" values, one- to five-digit numbers, empty slots.
inline std::vector<std::uint8_t> fullTablesImage() {
  std::vector<std::uint8_t> image(kImageSize, 0xFF);
  const std::uint32_t transponders = (0x10000 - 0x44) / 12;
  putTableHeader(image, kTransponderSection, "TPT", 4 + 12 * transponders);
  for (std::uint32_t i = 0; i < transponders; ++i) {
    std::uint8_t* r = &image[kTransponderSection + 0x44 + 12 * i];
    const std::uint32_t frequency = 950000 + 37 * i;
    writeBigEndian32(r, frequency);
    writeBigEndian16(r + 4, static_cast<std::uint16_t>(i));
    writeBigEndian16(r + 6, static_cast<std::uint16_t>(1 + i % 3));
    r[8] = static_cast<std::uint8_t>(i % 40), r[9] = 2, r[10] = 3,
    r[11] = static_cast<std::uint8_t>(i % 4);
  }
  putTableHeader(image, kChannelSection, "TCS", 0xFFFFFFFF);
  for (std::uint32_t at = kChannelSection + 0x44, i = 0; at + 30 <= kImageSize; at += 30, ++i) {
    std::uint8_t* r = &image[at];
    std::memset(r, 0, 16);
    const std::string name = "Channel " + std::to_string(i);
    std::memcpy(r + (i % 5 == 0 ? 2 : 0), name.data(), name.size());
    r[16] = static_cast<std::uint8_t>(i % 8);
    r[17] = i % 17 == 0 ? 255 : static_cast<std::uint8_t>(1 + i % 200);
    const std::uint32_t fields[6] = {i % 65536,        i % 3 ? 0x100 + i % 7000 : 0xFFFF,
                                     0x101 + i % 9000, i % 4 ? 0xFFFFu : 0x1FFEu,
                                     0xFFFF,           i % 11};
    for (int f = 0; f < 6; ++f)
      writeBigEndian16(r + 18 + 2 * f, static_cast<std::uint16_t>(fields[f]));
  }
  return image;
}

}  // namespace quorix::bench
