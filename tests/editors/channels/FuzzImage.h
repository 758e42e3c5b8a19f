// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Turns a short fuzz input into a firmware image: the input is cut into three
// equal parts and part i is laid at table section i + 1 (0x10000, 0x20000,
// 0x30000), zeros in between, the image ending with the last part. That way a
// few hundred bytes of input reach every marker, length word and record the
// reader looks at, and long tables still run through the gaps and off the
// end of the file.
#include <cstdint>
#include <cstring>
#include <vector>

namespace quorix {

inline constexpr std::size_t kFuzzSectionSpacing = 0x10000;

inline std::vector<std::uint8_t> imageFromFuzzInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t part = size / 3;
  std::vector<std::uint8_t> image(3 * kFuzzSectionSpacing + (size - 2 * part), 0);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t length = i < 2 ? part : size - 2 * part;
    if (length) std::memcpy(&image[(i + 1) * kFuzzSectionSpacing], data + i * part, length);
  }
  return image;
}

// The inverse for seeds: the first `part` bytes of each section of an image.
inline std::vector<std::uint8_t> fuzzInputFromImage(const std::vector<std::uint8_t>& image,
                                                    std::size_t part) {
  std::vector<std::uint8_t> input;
  for (std::size_t i = 1; i <= 3; ++i) {
    const std::size_t at = i * kFuzzSectionSpacing;
    for (std::size_t k = 0; k < part; ++k)
      input.push_back(at + k < image.size() ? image[at + k] : 0);
  }
  return input;
}

}  // namespace quorix
