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
class FlashChip {
public:
  enum class Started { Nothing, Erase, Program };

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

private:
  enum class Mode { ReadArray, Autoselect, Busy, Failed };
  enum class Cycle { Idle, Unlock1, Unlock2, EraseSetup, EraseUnlock1, EraseUnlock2, ProgramSetup };
  struct Operation {
    Started kind = Started::Nothing;
    uint32_t wordAddress = 0;
    uint16_t data = 0;
    unsigned pollsLeft = 0;
  };

  Started command(uint32_t wordAddress, uint8_t byte, uint16_t data);
  Started start(Started kind, uint32_t wordAddress, uint16_t data);
  void finish();
  uint16_t status();
  uint16_t autoselect(uint32_t wordAddress) const;
  void abandonSequence();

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
};

}  // namespace quorix
