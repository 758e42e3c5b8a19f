// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorix {

// What a chip answers in autoselect mode, and where its small boot sectors sit.
struct ChipIdentity {
  uint16_t maker;
  uint16_t device;
  bool topBoot;
  // Takes the unlock bypass commands (enter 0x20 after the unlock cycles,
  // program with 0xA0 alone, leave with 0x90 then 0x00). A chip without it
  // treats them as any other stray cycle.
  bool unlockBypass = false;
};

// One 16-bit AMD-style NOR flash chip in word mode, as the receiver sees it:
// word addresses, commands in the low data byte, unlock cycles decoded on
// address lines A0..A10 (0x555 and 0x2AA), bits that programming can only clear.
//
// Command states follow the chips' data sheets: any cycle that does not fit
// the sequence returns the chip to reading the array. An erase or program runs
// for a set number of reads, during which reads give status bits (DQ7 data
// polling, DQ6 toggle, DQ3 erase timer). An operation that cannot finish (an
// erase or program in a sector set to fail at it, or programming a bit from 0
// to 1) sets DQ5 and keeps the chip in status mode until a reset command; the
// cells stay as they were.
//
// In unlock bypass mode the chip takes only the two-cycle bypass program and
// the two-cycle bypass reset; everything else, the read/reset command
// included, is ignored, and reads give the array. After a failed bypass
// program the reset command clears the error back into bypass mode.
class FlashChip {
public:
  enum class Started { Nothing, Erase, Program, BypassProgram };

  FlashChip(ChipIdentity identity, uint32_t sizeWords, unsigned pollReads);

  uint16_t read(uint32_t wordAddress);
  Started write(uint32_t wordAddress, uint16_t data);
  void hardwareReset();

  uint32_t sizeWords() const { return static_cast<uint32_t>(cells_.size()); }
  uint16_t cell(uint32_t wordAddress) const { return cells_[wordAddress]; }
  void setCell(uint32_t wordAddress, uint16_t value) { cells_[wordAddress] = value; }

  const std::vector<uint32_t>& sectorStarts() const { return sectorStarts_; }  // word addresses
  size_t sectorOf(uint32_t wordAddress) const;
  void setProtected(size_t sector) { protected_[sector] = true; }
  bool isProtected(size_t sector) const { return protected_[sector]; }
  void setEraseFailing(size_t sector) { eraseFailing_[sector] = true; }
  void setProgramFailing(size_t sector) { programFailing_[sector] = true; }

  bool busy() const { return mode_ == Mode::Busy || mode_ == Mode::Failed; }
  bool inBypass() const { return bypass_; }

private:
  enum class Mode { ReadArray, Autoselect, Busy, Failed };
  enum class Cycle {
    Idle,
    Unlock1,
    Unlock2,
    EraseSetup,
    EraseUnlock1,
    EraseUnlock2,
    ProgramSetup,
    BypassProgramSetup,
    BypassReset,
  };
  struct Operation {
    Started kind = Started::Nothing;
    uint32_t wordAddress = 0;
    uint16_t data = 0;
    unsigned pollsLeft = 0;
  };

  Started command(uint32_t wordAddress, uint8_t byte, uint16_t data);
  Started bypassCommand(uint32_t wordAddress, uint8_t byte, uint16_t data);
  Started start(Started kind, uint32_t wordAddress, uint16_t data);
  void finish();
  uint16_t status();
  uint16_t autoselect(uint32_t wordAddress) const;
  void abandonSequence();
  void clearError();

  ChipIdentity identity_;
  unsigned pollReads_;
  std::vector<uint16_t> cells_;
  std::vector<uint32_t> sectorStarts_;
  std::vector<bool> protected_;
  std::vector<bool> eraseFailing_;
  std::vector<bool> programFailing_;
  Mode mode_ = Mode::ReadArray;
  Cycle cycle_ = Cycle::Idle;
  Operation operation_;
  bool toggle_ = false;
  bool bypass_ = false;
};

}  // namespace quorix
