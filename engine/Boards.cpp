// SPDX-License-Identifier: GPL-2.0-or-later
#include "Boards.h"

#include <array>

namespace quorix {

namespace {

constexpr std::array<RegisterWrite, 5> kMemoryInterfaceDsx{{
    {0x00002030, 0x000016C9},
    {0x00002034, 0x00003000},
    {0x00002038, 0x00003005},
    {0x0000203C, 0x00000000},
    {0x0000204C, 0x0000000F},
}};

// Five groups of four words and a selector, then the final pair.
constexpr std::array<RegisterWrite, 27> kMemoryInterfaceDsi{{
    {0x20002000, 0xC00FF802}, {0x20002004, 0x41852825}, {0x20002008, 0xCF192A33},
    {0x2000200C, 0x42404040}, {0x20002010, 0x00000040}, {0x20002000, 0xC0000000},
    {0x20002004, 0x62080726}, {0x20002008, 0xCC483B22}, {0x2000200C, 0x60606160},
    {0x20002010, 0x00000044}, {0x20002000, 0x00000000}, {0x20002004, 0x401009A7},
    {0x20002008, 0xDC000822}, {0x2000200C, 0x31000040}, {0x20002010, 0x00000048},
    {0x20002000, 0xC0000000}, {0x20002004, 0x62060625}, {0x20002008, 0xCCB43B22},
    {0x2000200C, 0x60306160}, {0x20002010, 0x0000004C}, {0x20002000, 0x00000000},
    {0x20002004, 0x00000000}, {0x20002008, 0x00000000}, {0x2000200C, 0xAAAA959A},
    {0x20002010, 0x00000050}, {0x20002000, 0x7FFFFFA8}, {0x20002010, 0x00000020},
}};

// The DSX boards wire the second chip's data lines in reverse order.
uint32_t bitReversed(uint8_t command) {
  uint32_t reversed = 0;
  for (int i = 0; i < 8; ++i)
    if (command & (1u << i)) reversed |= 1u << (7 - i);
  return reversed << 16;
}

// The DSI185D interleaves them: chip bit i on bus bit 16 + 2i.
uint32_t interleaved(uint8_t command) {
  uint32_t spread = 0;
  for (int i = 0; i < 8; ++i)
    if (command & (1u << i)) spread |= 1u << (16 + 2 * i);
  return spread;
}

// The presets work on areas 0 to 18; on the channel-list selection they
// reach only the areas the board has and leave the rest alone.
constexpr std::array<Board, 3> kBoards{{
    {"DSX6071/6072", 0, kFlashBaseType0, kFlashBaseType0, 19, kMemoryInterfaceDsx, bitReversed,
     EepromReadMethod::SerialController,
     "PGM,PGM,PGM,PGM,PGM,PGM,PGM,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP",
     "SKIP,SKIP,SKIP,PGM,PGM,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP",
     "SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM"},
    {"DSI185D", 1, kFlashBaseType1, kFlashBaseType1, 11, kMemoryInterfaceDsi, interleaved,
     EepromReadMethod::BitLevel,
     "SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,"
     "SKIP",
     "SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,SKIP,"
     "SKIP",
     "PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM"},
    // The channel list of the DSI185D: the same board, its flash seen
    // through the alias at 0xC0000000.
    {"DSI185D (Channellist)", 1, kFlashBaseChannelList, kFlashBaseType1, 11, kMemoryInterfaceDsi,
     interleaved, EepromReadMethod::BitLevel, "PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM",
     "PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM",
     "PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM,PGM"},
}};

}  // namespace

const Board* boardForSelection(int32_t param) {
  if (param < 0 || param >= static_cast<int32_t>(kBoards.size())) return nullptr;
  return &kBoards[static_cast<size_t>(param)];
}

const Board& defaultBoard() { return kBoards[0]; }

int selectionOf(const Board& board) { return static_cast<int>(&board - kBoards.data()); }

}  // namespace quorix
