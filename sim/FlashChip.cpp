// SPDX-License-Identifier: GPL-2.0-or-later
#include "FlashChip.h"

#include <algorithm>

namespace quorix {

namespace {

constexpr uint32_t kUnlockMask = 0x7FF;
constexpr uint32_t kFirstUnlock = 0x555, kSecondUnlock = 0x2AA;
constexpr uint16_t kDq7 = 0x80, kDq6 = 0x40, kDq5 = 0x20, kDq3 = 0x08;

// Sizes in words: 16K, 8K, 8K, 32K boot sectors, then 64K main sectors.
std::vector<uint32_t> sectorSizes(uint32_t sizeWords, bool topBoot) {
  std::vector<uint32_t> sizes{0x2000, 0x1000, 0x1000, 0x4000};
  uint32_t bootWords = 0x8000;
  for (uint32_t i = 0; i < (sizeWords - bootWords) / 0x8000; ++i) sizes.push_back(0x8000);
  if (topBoot) std::reverse(sizes.begin(), sizes.end());
  return sizes;
}

}  // namespace

FlashChip::FlashChip(ChipIdentity identity, uint32_t sizeWords, unsigned pollReads)
    : identity_(identity), pollReads_(pollReads), cells_(sizeWords, 0xFFFF) {
  uint32_t start = 0;
  for (uint32_t size : sectorSizes(sizeWords, identity.topBoot)) {
    sectorStarts_.push_back(start);
    start += size;
  }
  protected_.assign(sectorStarts_.size(), false);
  eraseFailing_.assign(sectorStarts_.size(), false);
  programFailing_.assign(sectorStarts_.size(), false);
}

size_t FlashChip::sectorOf(uint32_t wordAddress) const {
  auto next = std::upper_bound(sectorStarts_.begin(), sectorStarts_.end(), wordAddress);
  return static_cast<size_t>(next - sectorStarts_.begin()) - 1;
}

uint16_t FlashChip::read(uint32_t wordAddress) {
  wordAddress %= sizeWords();
  switch (mode_) {
    case Mode::Busy:
    case Mode::Failed: return status();
    case Mode::Autoselect: return autoselect(wordAddress);
    case Mode::ReadArray: break;
  }
  return cells_[wordAddress];
}

FlashChip::Started FlashChip::write(uint32_t wordAddress, uint16_t data) {
  wordAddress %= sizeWords();
  uint8_t byte = static_cast<uint8_t>(data);
  if (mode_ == Mode::Busy) return Started::Nothing;  // embedded operations ignore the bus
  if (mode_ == Mode::Failed) {
    // Only a reset leaves the error state; bypass mode outlives it.
    if (byte == 0xF0) clearError();
    return Started::Nothing;
  }
  if (bypass_) return bypassCommand(wordAddress, byte, data);
  return command(wordAddress, byte, data);
}

FlashChip::Started FlashChip::bypassCommand(uint32_t wordAddress, uint8_t byte, uint16_t data) {
  switch (cycle_) {
    case Cycle::BypassProgramSetup:
      cycle_ = Cycle::Idle;
      return start(Started::BypassProgram, wordAddress, data);
    case Cycle::BypassReset:
      cycle_ = Cycle::Idle;
      if (byte == 0x00) bypass_ = false;
      return Started::Nothing;
    default:
      // Addresses do not matter here; anything but the two commands is ignored.
      if (byte == 0xA0) cycle_ = Cycle::BypassProgramSetup;
      if (byte == 0x90) cycle_ = Cycle::BypassReset;
      return Started::Nothing;
  }
}

FlashChip::Started FlashChip::command(uint32_t wordAddress, uint8_t byte, uint16_t data) {
  uint32_t unlockAddress = wordAddress & kUnlockMask;
  bool atFirst = unlockAddress == kFirstUnlock, atSecond = unlockAddress == kSecondUnlock;
  switch (cycle_) {
    case Cycle::Idle:
      if (byte == 0xAA && atFirst)
        cycle_ = Cycle::Unlock1;
      else
        abandonSequence();  // includes the plain 0xF0 reset at any address
      return Started::Nothing;
    case Cycle::Unlock1:
      if (byte == 0x55 && atSecond)
        cycle_ = Cycle::Unlock2;
      else
        abandonSequence();
      return Started::Nothing;
    case Cycle::Unlock2:
      cycle_ = Cycle::Idle;
      if (!atFirst) return abandonSequence(), Started::Nothing;
      if (byte == 0x90)
        mode_ = Mode::Autoselect;
      else if (byte == 0xA0)
        cycle_ = Cycle::ProgramSetup;
      else if (byte == 0x80)
        cycle_ = Cycle::EraseSetup;
      else if (byte == 0x20 && identity_.unlockBypass)
        bypass_ = true;
      else
        abandonSequence();  // 0xF0 lands here too: back to the array
      return Started::Nothing;
    case Cycle::EraseSetup:
      if (byte == 0xAA && atFirst)
        cycle_ = Cycle::EraseUnlock1;
      else
        abandonSequence();
      return Started::Nothing;
    case Cycle::EraseUnlock1:
      if (byte == 0x55 && atSecond)
        cycle_ = Cycle::EraseUnlock2;
      else
        abandonSequence();
      return Started::Nothing;
    case Cycle::EraseUnlock2:
      cycle_ = Cycle::Idle;
      // Chip erase (0x10) is not offered: the tool only ever erases sectors.
      if (byte == 0x30) return start(Started::Erase, wordAddress, 0xFFFF);
      abandonSequence();
      return Started::Nothing;
    case Cycle::ProgramSetup:
      cycle_ = Cycle::Idle;
      return start(Started::Program, wordAddress, data);
    case Cycle::BypassProgramSetup:
    case Cycle::BypassReset: abandonSequence(); return Started::Nothing;  // only met in bypass mode
  }
  return Started::Nothing;
}

void FlashChip::abandonSequence() {
  cycle_ = Cycle::Idle;
  mode_ = Mode::ReadArray;
}

FlashChip::Started FlashChip::start(Started kind, uint32_t wordAddress, uint16_t data) {
  operation_ = Operation{kind, wordAddress, data, pollReads_};
  mode_ = Mode::Busy;
  if (operation_.pollsLeft == 0) finish();
  return kind;
}

void FlashChip::finish() {
  size_t sector = sectorOf(operation_.wordAddress);
  mode_ = Mode::ReadArray;
  // A protected sector ignores the operation quietly, as the chips do.
  if (protected_[sector]) return;
  if (operation_.kind == Started::Erase) {
    if (eraseFailing_[sector]) {
      mode_ = Mode::Failed;
      return;
    }
    uint32_t first = sectorStarts_[sector];
    uint32_t end = sector + 1 < sectorStarts_.size() ? sectorStarts_[sector + 1] : sizeWords();
    std::fill(cells_.begin() + first, cells_.begin() + end, 0xFFFF);
    return;
  }
  if (programFailing_[sector]) {
    mode_ = Mode::Failed;
    return;
  }
  uint16_t& cell = cells_[operation_.wordAddress];
  cell &= operation_.data;
  if (cell != operation_.data) mode_ = Mode::Failed;  // a 0 cannot be programmed back to 1
}

uint16_t FlashChip::status() {
  toggle_ = !toggle_;
  uint16_t bits = toggle_ ? kDq6 : 0;
  if (operation_.kind != Started::Erase)
    bits |= ~operation_.data & kDq7;
  else
    bits |= kDq3;
  if (mode_ == Mode::Failed) return bits | kDq5;
  if (--operation_.pollsLeft == 0) finish();
  return bits;
}

// A0 and A1 select what autoselect shows: maker, device, sector protection.
uint16_t FlashChip::autoselect(uint32_t wordAddress) const {
  switch (wordAddress & 3) {
    case 0: return identity_.maker;
    case 1: return identity_.device;
    case 2: return protected_[sectorOf(wordAddress)] ? 1 : 0;
    default: return 0;
  }
}

void FlashChip::clearError() {
  mode_ = Mode::ReadArray;
  cycle_ = Cycle::Idle;
  operation_ = Operation{};
}

void FlashChip::hardwareReset() {
  // An operation cut by reset leaves its target as it was; the reset pin
  // also ends bypass mode.
  clearError();
  bypass_ = false;
}

}  // namespace quorix
