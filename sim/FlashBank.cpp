// SPDX-License-Identifier: GPL-2.0-or-later
#include "FlashBank.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "BoardWiring.h"
#include "MemoryInterface.h"

namespace quorix {

namespace {

// The 3-volt AMD parts of type 0 have unlock bypass; the 5-volt AMD parts of
// type 1 and the ST parts do not.
ChipIdentity identityFor(int hardwareType, SimChipKind kind) {
  constexpr uint16_t amd = 0x0001, st = 0x0020;
  const bool lowVoltageAmd = hardwareType == 0;
  switch (kind) {
    case SimChipKind::AmdBottomBoot:
      // The third member is true only for the top-boot kinds, and the fourth, set only for type 0,
      // matches the unlock-bypass rule stated above.
      return {amd, uint16_t(hardwareType == 0 ? 0x225B : 0x22AB), false, lowVoltageAmd};
    case SimChipKind::AmdTopBoot:
      return {amd, uint16_t(hardwareType == 0 ? 0x22DA : 0x2223), true, lowVoltageAmd};
    // The ST kinds leave the fourth member at its default.
    case SimChipKind::StBottomBoot: return {st, 0x005B, false};
    case SimChipKind::StTopBoot: return {st, 0x00D7, true};
  }
  // Reached only if `kind` holds a value outside the four enumerators.
  return {amd, 0x225B, false};
}

}  // namespace

// Each chip gets a quarter of the bank's bytes as 16-bit words, for example 0x80000 words, which
// is 1 MiB, for type 0. This works because type_ is declared, and so initialised, before low_ and
// high_.
FlashBank::FlashBank(const SimOptions& options, const MemoryInterface& memoryInterface)
    : type_(options.hardwareType),
      memoryInterface_(memoryInterface),
      low_(identityFor(type_, options.chip), sizeFor(type_) / 4, options.pollReads),
      high_(identityFor(type_, options.chip), sizeFor(type_) / 4, options.pollReads) {}

bool FlashBank::decode(uint32_t address, uint32_t& wordAddress) const {
  // For an address below the base, the unsigned subtraction wraps to a large value, and the size
  // check then rejects it.
  uint32_t offset = address - chipBase(type_);
  // For example, on type 1 the address 0xC0000010 fails the first range and gives offset 0x10,
  // which is word 4.
  if (offset >= size() && type_ == 1) offset = address - kChannelListAlias;
  if (offset >= size()) return false;
  wordAddress = offset / 4;
  return true;
}

bool FlashBank::read(uint32_t address, uint32_t& value) {
  uint32_t wordAddress = 0;
  // While the memory interface is not set up, the bank reports that it does not own the address,
  // so another device may answer it.
  if (!decode(address, wordAddress) || !memoryInterface_.flashEnabled()) return false;
  // The low chip drives bits 0 to 15. The high chip's word passes through the board wiring into
  // bits 16 to 31.
  value = low_.read(wordAddress) | uint32_t(upperChipToBus(type_, high_.read(wordAddress))) << 16;
  return true;
}

bool FlashBank::write(uint32_t address, uint32_t value) {
  uint32_t wordAddress = 0;
  if (!decode(address, wordAddress) || !memoryInterface_.flashEnabled()) return false;
  auto lowStarted = low_.write(wordAddress, static_cast<uint16_t>(value));
  auto highStarted =
      high_.write(wordAddress, busToUpperChip(type_, static_cast<uint16_t>(value >> 16)));
  // When both chips start an operation, it is counted once, from the low chip. modified_ is set
  // even when a protected sector will later ignore the operation.
  auto started = lowStarted != FlashChip::Started::Nothing ? lowStarted : highStarted;
  if (started == FlashChip::Started::Erase) ++erases_;
  if (started == FlashChip::Started::Program) ++programs_;
  if (started == FlashChip::Started::BypassProgram) ++bypassPrograms_;
  if (started != FlashChip::Started::Nothing) modified_ = true;
  return true;
}

void FlashBank::hardwareReset() {
  low_.hardwareReset();
  high_.hardwareReset();
}

uint32_t FlashBank::word(uint32_t offset) const {
  uint32_t wordAddress = offset / 4;
  // Reads the cells directly, bypassing status polling, autoselect and the memory-interface check.
  // An offset that is not word-aligned rounds down.
  return low_.cell(wordAddress) | uint32_t(upperChipToBus(type_, high_.cell(wordAddress))) << 16;
}

std::vector<uint8_t> FlashBank::image() const {
  std::vector<uint8_t> bytes(size());
  for (uint32_t offset = 0; offset < size(); offset += 4) {
    uint32_t value = word(offset);
    // Stores the word little-endian, so 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  return bytes;
}

void FlashBank::loadImage(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != size())
    throw std::invalid_argument("flash image of " + std::to_string(bytes.size()) +
                                " bytes, the bank holds " + std::to_string(size()));
  for (uint32_t offset = 0; offset < size(); offset += 4) {
    uint32_t value = 0;
    // Reassembles each word exactly as image() split it, so loading a saved image restores the
    // same bus view.
    for (int i = 0; i < 4; ++i) value |= uint32_t(bytes[offset + i]) << (8 * i);
    low_.setCell(offset / 4, static_cast<uint16_t>(value));
    high_.setCell(offset / 4, busToUpperChip(type_, static_cast<uint16_t>(value >> 16)));
  }
}

std::vector<uint32_t> FlashBank::sectorOffsets() const {
  std::vector<uint32_t> offsets;
  // Both chips are built with the same identity and size, so the low chip's layout stands for
  // both. For example, a start at word 0x2000 becomes bus offset 0x8000.
  for (uint32_t start : low_.sectorStarts()) offsets.push_back(start * 4);
  return offsets;
}

void FlashBank::checkOffset(uint32_t offset) const {
  if (offset >= size()) {
    char text[96];
    std::snprintf(text, sizeof text, "sector offset %X lies outside the %X-byte flash", offset,
                  size());
    throw std::invalid_argument(text);
  }
}

bool FlashBank::isProtected(uint32_t offset) const {
  checkOffset(offset);
  // Only the low chip is consulted, because protectSector always marks both chips together.
  return low_.isProtected(low_.sectorOf(offset / 4));
}

void FlashBank::protectSector(uint32_t offset) {
  checkOffset(offset);
  low_.setProtected(low_.sectorOf(offset / 4));
  high_.setProtected(high_.sectorOf(offset / 4));
}

void FlashBank::failErasing(uint32_t offset) {
  checkOffset(offset);
  low_.setEraseFailing(low_.sectorOf(offset / 4));
  high_.setEraseFailing(high_.sectorOf(offset / 4));
}

void FlashBank::failProgramming(uint32_t offset) {
  checkOffset(offset);
  low_.setProgramFailing(low_.sectorOf(offset / 4));
  high_.setProgramFailing(high_.sectorOf(offset / 4));
}

}  // namespace quorix
