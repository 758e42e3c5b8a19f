// SPDX-License-Identifier: GPL-2.0-or-later
// The Channel List Editor window's screen arithmetic and drag autoscroll.
#include <gtest/gtest.h>

#include "EditorWindowRules.h"

namespace quorix {

// The advanced window is 808 wide and the simple one 428. The window is centred when half the
// spare width is at least 50: 1024 gives (1024 - 808) / 2 = 108.
TEST(EditorPlacement, ModeSwitchCentresOnWideScreensAndCoversNarrowOnes) {
  struct Case {
    bool advanced;
    int screenWidth;
    WindowRect expected;
  } cases[] = {
      {true, 1024, {108, 0, 808, 768}}, {false, 1024, {298, 0, 428, 768}},
      {true, 800, {-4, -4, 808, 776}},  {true, 1280, {236, 0, 808, 768}},
      {false, 800, {186, 0, 428, 768}}, {true, 907, {-4, -4, 915, 776}},  // d = 49
      {true, 908, {50, 0, 808, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.advanced << " " << c.screenWidth);
    EXPECT_EQ(switchedWindowPlace(c.advanced, c.screenWidth, 768), c.expected);
  }
}

TEST(EditorPlacement, AlignKeepsLeftAndWidth) {
  const WindowRect moved{300, 120, 808, 400};
  // Only the top and height change, to the same full-height rule: top 0 and height 768 on 768
  // rows, or -4 and 608 on 600.
  EXPECT_EQ(alignedWindowPlace(moved, true, 1024, 768), (WindowRect{300, 0, 808, 768}));
  EXPECT_EQ(alignedWindowPlace(moved, true, 800, 600), (WindowRect{300, -4, 808, 608}));
}

TEST(DragAutoScroll, ScrollsOnlyAfterTheRestAndStopsWhenTheDragEnds) {
  DragAutoScroll scroll;
  EXPECT_TRUE(scroll.dragOver()) << "the first drag-over starts the timer";
  EXPECT_FALSE(scroll.dragOver());
  DragAutoScroll::Pointer nearBottom{
      .x = 10, .y = 196, .width = 300, .height = 200, .topRow = 3, .rowCount = 40};
  // Scrolling starts only after the pointer has stayed still for kRestTicks ticks. y = 196 is near
  // the bottom of a 200-high list.
  for (int i = 0; i < DragAutoScroll::kRestTicks; ++i)
    EXPECT_EQ(scroll.tick(nearBottom), DragAutoScroll::Step::Wait);
  EXPECT_EQ(scroll.tick(nearBottom), DragAutoScroll::Step::ScrollDown);
  EXPECT_EQ(scroll.tick(nearBottom), DragAutoScroll::Step::ScrollDown);

  scroll.dragOver();  // the pointer moved: wait again
  EXPECT_EQ(scroll.tick(nearBottom), DragAutoScroll::Step::Wait);

  DragAutoScroll::Pointer p = nearBottom;
  scroll = DragAutoScroll{};
  scroll.dragOver();
  for (int i = 0; i < DragAutoScroll::kRestTicks; ++i) scroll.tick(p);
  p.y = 5;
  // Near the top of the list it scrolls up, unless the first row is already shown.
  EXPECT_EQ(scroll.tick(p), DragAutoScroll::Step::ScrollUp);
  p.topRow = 0;
  EXPECT_EQ(scroll.tick(p), DragAutoScroll::Step::Nothing) << "already at the first row";
  p.y = 100;
  EXPECT_EQ(scroll.tick(p), DragAutoScroll::Step::Nothing);
  p.y = 199, p.x = 301;
  // x = 301 is past the list's 300-pixel width, so the pointer is beside the list.
  EXPECT_EQ(scroll.tick(p), DragAutoScroll::Step::Nothing) << "beside the list";
  p.x = 10, p.topRow = 40;
  EXPECT_EQ(scroll.tick(p), DragAutoScroll::Step::Nothing) << "past the last row";

  p.windowActive = false;
  // An inactive window stops the timer rather than only skipping a step.
  EXPECT_EQ(scroll.tick(p), DragAutoScroll::Step::StopTimer);
  EXPECT_FALSE(scroll.running());

  scroll.dragOver();
  scroll.dragEnded();
  EXPECT_FALSE(scroll.dragFlag());
}

}  // namespace quorix
