// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string_view>

#include "RegisterWrites.h"

namespace quorix {

// How the guard reads the configuration EEPROM of a board.
enum class EepromReadMethod {
  SerialController,  // sequential read through the serial controller's frames
  BitLevel,          // the port pins switched bit by bit
};

// Everything the guard knows about one receiver board, as one row. The
// receiver selection (SETHARDWARE 0, 1, 2) picks a row; jobs take what they
// need from it instead of asking for the hardware type.
struct Board {
  std::string_view name;
  // The number SETHARDWARE reports and the chip signature table is keyed on.
  int hardwareType;
  uint32_t flashBase;  // where jobs address the flash (may be an alias)
  uint32_t chipBase;   // where the chips take their command cycles
  int areaCount;
  RegisterWrites memoryInterface;  // written in order before the flash answers
  // Bits 16-31 of a command word: the byte as the second chip sees it
  // through the board's wiring.
  uint32_t (*upperHalf)(uint8_t command);
  EepromReadMethod eepromRead;
  // The area presets as mode texts (see applyAreaModesText); areas past the
  // last entry keep their mode.
  std::string_view dataAreas;
  std::string_view channelListAreas;
  std::string_view firmwareAreas;
};

inline constexpr uint32_t kFlashBaseType0 = 0x7FE00000;
inline constexpr uint32_t kFlashBaseType1 = 0x7FF00000;
inline constexpr uint32_t kFlashBaseChannelList = 0xC0000000;

// The row for SETHARDWARE's param (0, 1, 2); nullptr for any other value.
const Board* boardForSelection(int32_t param);
// The DSX6071/6072, in force until a selection says otherwise.
const Board& defaultBoard();
// The SETHARDWARE param that selects `board` (0, 1, 2).
int selectionOf(const Board& board);

}  // namespace quorix
