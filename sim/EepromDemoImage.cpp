// SPDX-License-Identifier: GPL-2.0-or-later
#include "EepromDemoImage.h"

#include "ByteOrder.h"
#include "Eeprom24C16.h"

#include <algorithm>
#include <string_view>

namespace quorix {

namespace {

constexpr std::size_t kBlockSize = 256;

void put(std::vector<uint8_t>& image, std::size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

void putWord(std::vector<uint8_t>& image, std::size_t at, uint16_t value) {
  writeBigEndian16(&image[at], value);
}

// Block 0: identification and the receiver's user settings; the rest is unused (0xFF).
void fillSettingsBlock(std::vector<uint8_t>& image) {
  put(image, 0x000, "DEMO RECEIVER CF");
  image[0x010] = 0x01;  // layout version
  image[0x011] = 0x02;
  put(image, 0x012, "SN0004711042");
  put(image, 0x020, "ENG");       // menu language
  image[0x023] = 0x01;            // TV standard: PAL
  image[0x024] = 0x02;            // video output: RGB
  image[0x025] = 0x28;            // volume
  putWord(image, 0x026, 7);       // last channel
  putWord(image, 0x028, 0x1234);  // parental PIN
  putWord(image, 0x02A, 9750);    // LNB low oscillator, MHz
  putWord(image, 0x02C, 10600);   // LNB high oscillator, MHz
  putWord(image, 0x02E, 11700);   // band switch, MHz
}

void fillPatternBlock(std::vector<uint8_t>& image, unsigned block) {
  const std::size_t base = block * kBlockSize;
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    image[base + i] = static_cast<uint8_t>(i * 7 + block * 29 + 3);
  }
  put(image, base, "BLK");
  image[base + 3] = static_cast<uint8_t>('0' + block);
}

}  // namespace

std::vector<uint8_t> demoEepromImage() {
  std::vector<uint8_t> image(Eeprom24C16::kSize, 0xFF);
  fillSettingsBlock(image);
  for (unsigned block = 1; block < Eeprom24C16::kSize / kBlockSize; ++block) {
    fillPatternBlock(image, block);
  }
  return image;
}

}  // namespace quorix
