// SPDX-License-Identifier: GPL-2.0-or-later
#include "DifferenceConfirmation.h"

#include <cstring>

#include "HexText.h"
#include "ReadVerification.h"

namespace quorix {

namespace {

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t i) {
  uint32_t word = 0;
  for (int b = 3; b >= 0; --b) word = (word << 8) | bytes[i + static_cast<size_t>(b)];
  return word;
}

void putWord(std::vector<uint8_t>& bytes, size_t i, uint32_t word) {
  for (int b = 0; b < 4; ++b)
    bytes[i + static_cast<size_t>(b)] = static_cast<uint8_t>(word >> (8 * b));
}

}  // namespace

bool DifferenceConfirmation::confirm(Link& link, uint32_t start, std::vector<uint8_t>& flash,
                                     const std::vector<uint8_t>& wanted) {
  const LinkContext& context = link.context();
  wordsChecked_ += flash.size() / 4;
  for (size_t i = 0; i + 4 <= flash.size(); i += 4) {
    if (std::memcmp(&flash[i], &wanted[i], 4) == 0) continue;
    const uint32_t first = wordAt(flash, i);
    const uint32_t address = start + static_cast<uint32_t>(i);
    Readings readings;
    readings.add(first);
    // A first reading the next one contradicts was noise itself: it may not
    // settle the word by agreeing with a later reading that happens to carry
    // the same flip, so the re-reads decide alone.
    const uint32_t second = link.readWord(address);
    if (second != first) readings = Readings();
    readings.add(second);
    while (readings.wantsAnother() && !context.breakRaised()) readings.add(link.readWord(address));
    if (context.breakRaised()) return false;
    if (!readings.agreed()) {
      unknownAddress_ = address;
      return false;
    }
    if (readings.value() != first) {
      ++noisyWords_;
      putWord(flash, i, readings.value());
    }
  }
  return true;
}

std::string DifferenceConfirmation::unreliableLine() const {
  std::string line = "*** LINK NOT RELIABLE: ";
  if (unknownAddress_) line += "NO TWO READS OF THE WORD AT " + hex8(*unknownAddress_) + " AGREE, ";
  line += std::to_string(noisyWords_) + " OF " + std::to_string(wordsChecked_) +
          " WORDS CHECKED READ WRONG ONCE - NOTHING WAS ERASED";
  return line;
}

}  // namespace quorix
