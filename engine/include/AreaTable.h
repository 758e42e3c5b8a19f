// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace quorix {

// The flash area table as data: where each area starts and what is wanted of
// it. The window (or quorix-cli) owns one FlashAreaTable and hands the guard
// `offsets.data()` and `modes.data()`; the guard reads the offsets and mode
// bits and writes its own bits (cached, needs update, write-protected).

inline constexpr int kAreaSlots = 20;     // start offsets and mode words
inline constexpr int kMaxAreaCount = 19;  // areas of a DSX6071/6072; a DSI185D has 11

using AreaOffsets = std::array<uint32_t, kAreaSlots>;
using AreaModeWords = std::array<uint32_t, kAreaSlots>;

// Bits of a mode word.
namespace AreaBits {
inline constexpr uint32_t ModeMask = 0x3;  // bits 0-1: the wanted action
inline constexpr uint32_t Pgm = 0;         // program from the file
inline constexpr uint32_t Clr = 1;         // erase only
inline constexpr uint32_t Skip = 2;  // leave alone (3, only from a settings file, acts on nothing)
inline constexpr uint32_t IconMask = 0x3FC;  // bits 2-9: the window's lock-cell icon
inline constexpr int IconShift = 2;
inline constexpr uint32_t Cached = 0x1000;       // flash content is in the temporary image
inline constexpr uint32_t NeedsUpdate = 0x8000;  // differs from the wanted content
inline constexpr uint32_t WriteProtected = 0x800000;
}  // namespace AreaBits

constexpr uint32_t areaMode(uint32_t word) { return word & AreaBits::ModeMask; }
constexpr uint32_t withAreaMode(uint32_t word, uint32_t mode) {
  return (word & ~AreaBits::ModeMask) | (mode & AreaBits::ModeMask);
}

// 32, 16, 16 and 64 KiB, then 128 KiB areas: the sector map of the two chips
// side by side, so that one sector erase clears exactly one area. Entry 19 only
// ends area 18; 19 areas cover 2 MiB, the first 11 cover 1 MiB.
inline constexpr AreaOffsets kAreaStartOffsets = {0x000000, 0x008000, 0x00C000, 0x010000, 0x020000,
                                                  0x040000, 0x060000, 0x080000, 0x0A0000, 0x0C0000,
                                                  0x0E0000, 0x100000, 0x120000, 0x140000, 0x160000,
                                                  0x180000, 0x1A0000, 0x1C0000, 0x1E0000, 0x200000};

struct FlashAreaTable {
  AreaOffsets offsets = kAreaStartOffsets;
  AreaModeWords modes{};  // every area PGM
};

// Mode bits of all 20 words := mode; every other bit kept.
void setAllAreas(AreaModeWords& modes, uint32_t mode);

// The three presets, as each receiver's board row spells them, for the
// receiver selection of SETHARDWARE (0 DSX6071/6072, 1 DSI185D, 2 DSI185D
// channel list; any other value is the first). They never touch area 19's
// word.
enum class AreaPreset { DataAreas, ChannelListAreas, FirmwareAreas };
void applyAreaPreset(AreaModeWords& modes, int receiverSelection, AreaPreset preset);
// How many flash areas the selected receiver has (19 or 11).
int areaCountOf(int receiverSelection);
// Where the jobs address the selected receiver's flash (7FE00000, 7FF00000,
// or the channel-list alias C0000000).
uint32_t flashBaseOf(int receiverSelection);

// Applies text like "PGM,skip,CLR": one entry per area from area 0 on, case
// ignored, blanks around an entry ignored. Areas past the last entry keep
// their mode. Nothing changes when the text is bad: std::invalid_argument
// names the entry (or says there are more than 20).
void applyAreaModesText(AreaModeWords& modes, std::string_view text);

// "PGM", "CLR", "SKIP", or "3" for the mode no lamp shows.
const char* areaModeName(uint32_t word);

}  // namespace quorix
