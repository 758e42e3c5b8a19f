// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace quorix {

// Places in the main window's icon list. The guard sends some of these as
// numbers (notification 17, the status style), so the values are fixed.
enum class Icon : int {
  None = 0,            // where an icon field says "no icon"; also the empty left progress end
  ProgressLeft = 0,    // + fill level 0..3
  ProgressMiddle = 4,  // + fill level 0..3
  ProgressRight = 8,   // + fill level 0..2
  Padlock = 11,
  BlueArrow = 13,
  BlankPage = 14,
  RedCross = 15,
  GreenTick = 16,
  NoEntry = 17,
  Hourglass = 18,
  YellowQuestion = 19,
  BlueQuestion = 21,
  GreyChip = 28,
  RunningFigure = 32,
  LightBulb = 34,
  YellowTriangle = 38,
};
inline constexpr int kIconCount = 39;

constexpr int iconIndex(Icon icon) { return static_cast<int>(icon); }

// Places in the lamp list (50 x 20 each).
enum class Lamp : int { Off = 0, OffPressed = 1, Lit = 2, LitPressed = 3 };

}  // namespace quorix
