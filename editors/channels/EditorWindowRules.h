// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace quorix {

// Screen arithmetic and the drag autoscroll of the Channel List Editor's
// window, kept free of the toolkit so the rules can be tested as numbers.

struct WindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

inline constexpr int kAdvancedWindowWidth = 808;  // 800 client pixels and the border
inline constexpr int kNarrowWindowWidth = 428;

// Where the mode switch puts the window (outer frame) on a screen of the given
// size: centred, full height; on a screen too narrow for that, over the whole
// screen with the border outside it.
WindowRect switchedWindowPlace(bool advanced, int screenWidth, int screenHeight);
// "Align editor": full height again, left and width kept.
WindowRect alignedWindowPlace(const WindowRect& now, bool advanced, int screenWidth,
                              int screenHeight);

// The autoscroll of the channel list while something is dragged over it:
// scrolling starts once the pointer has rested for five ticks of the 50 ms
// timer within six pixels of the top or bottom edge.
class DragAutoScroll {
public:
  static constexpr int kTickMs = 50;
  static constexpr int kRestTicks = 5;
  static constexpr int kEdgePixels = 5;

  enum class Step { Wait, StopTimer, Nothing, ScrollUp, ScrollDown };

  struct Pointer {
    bool windowActive = true;
    bool listDragging = false;  // the list itself runs a drag
    int x = 0, y = 0;           // in the list's coordinates
    int width = 0, height = 0;  // of the list
    int topRow = 0, rowCount = 0;
  };

  // Every drag-over event; true when the timer must be started.
  bool dragOver();
  // A drop on the list or the window losing the focus.
  void dragEnded();
  Step tick(const Pointer& pointer);

  bool dragFlag() const { return dragFlag_; }
  bool running() const { return running_; }

private:
  int delay_ = 0;
  bool dragFlag_ = false;
  bool running_ = false;
};

}  // namespace quorix
