// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace quorix {

// Colours as the guard and the window exchange them: 0x00BBGGRR, red in the
// low byte.
namespace ColourWord {
inline constexpr uint32_t LightGrey = 0x00E0E0E0;
inline constexpr uint32_t Teal = 0x00808000;
inline constexpr uint32_t LightGreen = 0x007FE07F;
inline constexpr uint32_t LightRed = 0x007F7FE0;
inline constexpr uint32_t LightYellow = 0x007FFFFF;
inline constexpr uint32_t Orange = 0x0040A0FF;
inline constexpr uint32_t LightBlue = 0x00F0E0C0;
}  // namespace ColourWord

constexpr int colourRed(uint32_t word) { return static_cast<int>(word & 0xFF); }
constexpr int colourGreen(uint32_t word) { return static_cast<int>((word >> 8) & 0xFF); }
constexpr int colourBlue(uint32_t word) { return static_cast<int>((word >> 16) & 0xFF); }

}  // namespace quorix
