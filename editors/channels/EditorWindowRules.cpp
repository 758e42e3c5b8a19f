// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorWindowRules.h"

#include <cstdlib>

namespace quorix {

namespace {

// The absolute value keeps the margin positive on screens narrower than the window. A 1024-pixel
// screen gives (1024 − 808) / 2 = 108 for the advanced width.
int margin(bool advanced, int screenWidth) {
  const int width = advanced ? kAdvancedWindowWidth : kNarrowWindowWidth;
  return std::abs(screenWidth - width) / 2;
}

}  // namespace

WindowRect switchedWindowPlace(bool advanced, int screenWidth, int screenHeight) {
  const int d = margin(advanced, screenWidth);
  // A margin below 50 pixels puts the frame 4 pixels past each screen edge. A 900-pixel screen
  // gives margin 46, so the advanced frame is {-4, -4, 908, height + 8}.
  if (d < 50) return {-4, -4, screenWidth + 8, screenHeight + 8};
  return {d, 0, advanced ? kAdvancedWindowWidth : kNarrowWindowWidth, screenHeight};
}

WindowRect alignedWindowPlace(const WindowRect& now, bool advanced, int screenWidth,
                              int screenHeight) {
  WindowRect placed = now;
  if (margin(advanced, screenWidth) < 50) {
    placed.top = -4;
    placed.height = screenHeight + 8;
  } else {
    placed.top = 0;
    placed.height = screenHeight;
  }
  return placed;
}

bool DragAutoScroll::dragOver() {
  dragFlag_ = true;
  // Each drag-over event restarts the rest delay, so scrolling waits kRestTicks ticks after the
  // pointer last moved.
  delay_ = kRestTicks;
  const bool start = !running_;
  running_ = true;
  return start;
}

void DragAutoScroll::dragEnded() {
  dragFlag_ = false;
  running_ = false;
}

DragAutoScroll::Step DragAutoScroll::tick(const Pointer& p) {
  if (delay_ > 0) {
    --delay_;
    return Step::Wait;
  }
  // The timer stops once the window is inactive or no drag is known. A pointer outside the list's
  // width only idles.
  if (!p.windowActive || (!p.listDragging && !dragFlag_)) {
    running_ = false;
    return Step::StopTimer;
  }
  if (p.x < 0 || p.x > p.width) return Step::Nothing;
  // The top band is 0 to kEdgePixels from the edge and the bottom band is the same distance from
  // the height. Each scrolls only while the top row can still move that way.
  if (p.y >= 0 && p.y <= kEdgePixels && p.topRow > 0) return Step::ScrollUp;
  if (p.y >= p.height - kEdgePixels && p.y <= p.height && p.topRow < p.rowCount)
    return Step::ScrollDown;
  return Step::Nothing;
}

}  // namespace quorix
