// SPDX-License-Identifier: GPL-2.0-or-later
#include "MemoryInterface.h"

#include <utility>

namespace quorix {

namespace {

constexpr uint32_t kType0First = 0x00002000, kType0Last = 0x000020FC;
constexpr uint32_t kType1Data = 0x20002000, kType1Selector = 0x20002010;

// The chip-select timing and mapping the flash of a type 0 receiver needs.
constexpr std::pair<uint32_t, uint32_t> kType0Setup[] = {
    {0x00002030, 0x000016C9}, {0x00002034, 0x00003000}, {0x00002038, 0x00003005},
    {0x0000203C, 0x00000000}, {0x0000204C, 0x0000000F},
};

struct Type1Bank {
  uint32_t selector;
  std::array<uint32_t, 4> words;
};
constexpr Type1Bank kType1Setup[] = {
    {0x40, {0xC00FF802, 0x41852825, 0xCF192A33, 0x42404040}},
    {0x44, {0xC0000000, 0x62080726, 0xCC483B22, 0x60606160}},
    {0x48, {0x00000000, 0x401009A7, 0xDC000822, 0x31000040}},
    {0x4C, {0xC0000000, 0x62060625, 0xCCB43B22, 0x60306160}},
    {0x50, {0x00000000, 0x00000000, 0x00000000, 0xAAAA959A}},
};
// The global control bank only uses its first word.
constexpr uint32_t kType1ControlSelector = 0x20, kType1ControlWord = 0x7FFFFFA8;

}  // namespace

bool MemoryInterface::read(uint32_t address, uint32_t& value) {
  if (type_ == 0 && address >= kType0First && address <= kType0Last) {
    // Clearing the low two bits folds byte addresses onto their word, so 0x2031 reads the register
    // at 0x2030; a register that was never written reads 0.
    auto it = plain_.find(address & ~3u);
    value = it == plain_.end() ? 0 : it->second;
    return true;
  }
  // The range covers the four data words and the selector word: (address - 0x20002000) / 4 gives
  // 0..3 for data and 4 for any byte of the selector word, such as 0x20002010 or 0x20002013.
  if (type_ == 1 && address >= kType1Data && address < kType1Selector + 4) {
    uint32_t index = (address - kType1Data) / 4;
    value = index < 4 ? staging_[index] : selector_;
    return true;
  }
  return false;
}

bool MemoryInterface::write(uint32_t address, uint32_t value) {
  if (type_ == 0 && address >= kType0First && address <= kType0Last) {
    plain_[address & ~3u] = value;
    return true;
  }
  if (type_ == 1 && address >= kType1Data && address < kType1Selector + 4) {
    uint32_t index = (address - kType1Data) / 4;
    if (index < 4) {
      staging_[index] = value;
    } else {
      selector_ = value;
      // The selector write copies the current staging words into the named bank and replaces
      // whatever it held. Staging is not cleared, so each bank's four data words must be written
      // before its selector.
      banks_[value] = staging_;
    }
    return true;
  }
  return false;
}

// Registers and committed banks are emptied, so the flash stays off until the whole set-up is
// written again after a receiver reset.
void MemoryInterface::reset() {
  plain_.clear();
  staging_ = {};
  selector_ = 0;
  banks_.clear();
}

bool MemoryInterface::flashEnabled() const { return type_ == 0 ? type0Enabled() : type1Enabled(); }

bool MemoryInterface::type0Enabled() const {
  for (auto [address, wanted] : kType0Setup) {
    auto it = plain_.find(address);
    // Every set-up register must hold exactly its wanted value; one that is missing or different
    // keeps the flash off.
    if (it == plain_.end() || it->second != wanted) return false;
  }
  return true;
}

bool MemoryInterface::type1Enabled() const {
  for (const Type1Bank& bank : kType1Setup) {
    auto it = banks_.find(bank.selector);
    // Banks are compared as whole four-word arrays, so one stale or out-of-order word in any bank
    // fails the check.
    if (it == banks_.end() || it->second != bank.words) return false;
  }
  auto control = banks_.find(kType1ControlSelector);
  // Only word 0 of the control bank is compared; its other three words can hold anything.
  return control != banks_.end() && control->second[0] == kType1ControlWord;
}

}  // namespace quorix
