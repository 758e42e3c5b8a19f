// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "AreaDisplay.h"
#include "AreaGrid.h"

namespace quorix {
namespace {

// Thirty-two calls on row 4 each report a change and bring it to kFullProgress; the thirty-third
// reports false and leaves the value as it was.
TEST(AreaProgress, ThirtyTwoStepsFillTheRowAndAThirtyThirdChangesNothing) {
  AreaDisplay display;
  for (int step = 1; step <= 32; ++step) ASSERT_TRUE(display.stepProgress(4)) << step;
  EXPECT_EQ(display.row(4).progress, AreaDisplay::kFullProgress);
  EXPECT_FALSE(display.stepProgress(4));
  EXPECT_EQ(display.row(4).progress, AreaDisplay::kFullProgress);
  // Pieces fill in order: 0..9 to level 3, the right end to level 2.
  for (int piece = 0; piece < 10; ++piece)
    EXPECT_EQ(AreaDisplay::pieceLevel(display.row(4).progress, piece), 3);
  // The right end tops out at level 2, so the full row is 10 × 3 + 2 = 32 steps, which matches the
  // loop above.
  EXPECT_EQ(AreaDisplay::pieceLevel(display.row(4).progress, 10), 2);
  EXPECT_EQ(display.row(3).progress, 0u);
}

// Four steps give piece 0 its full level 3 and piece 1 level 1. Since 3 + 1 = 4, no step goes to
// piece 1 while piece 0 is still short.
TEST(AreaProgress, StepsFillOnePieceBeforeTheNext) {
  AreaDisplay display;
  for (int step = 0; step < 4; ++step) display.stepProgress(0);
  EXPECT_EQ(AreaDisplay::pieceLevel(display.row(0).progress, 0), 3);
  EXPECT_EQ(AreaDisplay::pieceLevel(display.row(0).progress, 1), 1);
  display.clearProgress(0);
  EXPECT_EQ(display.row(0).progress, 0u);
}

// pieceIcon takes a piece and its level. The expected icon numbers for the left end, a middle
// piece and the right end are pinned as they stand.
TEST(AreaProgress, PiecesUseTheEndAndMiddleIcons) {
  EXPECT_EQ(AreaDisplay::pieceIcon(0, 2), static_cast<Icon>(2));
  EXPECT_EQ(AreaDisplay::pieceIcon(5, 3), static_cast<Icon>(7));
  EXPECT_EQ(AreaDisplay::pieceIcon(10, 2), static_cast<Icon>(10));
}

TEST(AreaEvents, EachEventShowsItsMessageIconAndColour) {
  struct Case {
    AreaEvent event;
    int row;
    const char* text;
    Icon icon;
    uint32_t colour;
    bool active;
  };
  // Row 0 reads as 32K and row 18 as 128K, which matches the address spans checked in
  // AddressRange.
  const Case cases[] = {
      {AreaEvent::AreaReadStarted, 0, "Reading 32K Data ...", Icon::Hourglass,
       ColourWord::LightGrey, true},
      {AreaEvent::AreaReadOK, 1, "Reading 16K - OK", Icon::GreenTick, ColourWord::LightGrey, false},
      {AreaEvent::AreaReadOK, 18, "Reading 128K - OK", Icon::GreenTick, ColourWord::LightGrey,
       false},
      {AreaEvent::AreaReadError, 3, "Read Error", Icon::RedCross, ColourWord::LightRed, false},
      {AreaEvent::AreaEraseStarted, 3, "Erasing Data ...", Icon::Hourglass, ColourWord::LightGrey,
       true},
      {AreaEvent::AreaErased, 3, "Erased", Icon::BlankPage, ColourWord::LightGrey, false},
      {AreaEvent::AreaEraseFailed, 3, "Erase failure", Icon::RedCross, ColourWord::LightRed, false},
      {AreaEvent::AreaProgramStarted, 3, "Programming ...", Icon::Hourglass, ColourWord::LightGrey,
       true},
      {AreaEvent::AreaProgrammedOK, 3, "Programmed - OK", Icon::GreenTick, ColourWord::LightGreen,
       false},
      {AreaEvent::AreaProgramFailed, 3, "Failed Programming", Icon::RedCross, ColourWord::LightRed,
       false},
      {AreaEvent::AreaSkipped, 3, "Skipped", Icon::NoEntry, ColourWord::LightGrey, false},
      {AreaEvent::AreaUpToDate, 3, "Up-to-Date - OK", Icon::GreenTick, ColourWord::LightGreen,
       false},
      {AreaEvent::AreaNeedsUpdate, 3, "Need update !", Icon::RedCross, ColourWord::LightYellow,
       false},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh display, so no row state carries over from the case before.
    AreaDisplay display;
    display.applyAreaEvent(c.row, AreaEvent::AreaReadStarted);  // an arrow to take away
    display.applyAreaEvent(c.row, c.event);
    SCOPED_TRACE(areaEventName(c.event));
    EXPECT_EQ(display.row(c.row).statusText, c.text);
    EXPECT_EQ(display.row(c.row).statusIcon, iconIndex(c.icon));
    EXPECT_EQ(display.row(c.row).colour, c.colour);
    // Events that finish, fail or skip the work must drop the active row set by the read started
    // above. Only the three Started events keep it.
    EXPECT_EQ(display.activeRow() == c.row, c.active);
  }
}

// Each AreaProgress event adds one step to row 7, and AreaReset clears the count.
TEST(AreaEvents, ProgressAndResetWorkOnTheEventsArea) {
  AreaDisplay display;
  display.applyAreaEvent(7, AreaEvent::AreaProgress);
  display.applyAreaEvent(7, AreaEvent::AreaProgress);
  EXPECT_EQ(display.row(7).progress, 2u);
  display.applyAreaEvent(7, AreaEvent::AreaReset);
  EXPECT_EQ(display.row(7).progress, 0u);
  display.applyAreaEvent(25, AreaEvent::AreaProgress);  // no such row: ignored
  // A negative row must also be taken without effect. Nothing is asserted, so these calls pass as
  // long as they return.
  display.applyAreaEvent(-1, AreaEvent::AreaReadOK);
}

// Forty 'x' characters come back as 32. clearDisplay then empties the row's text, colour, progress
// and padlock, but must leave its mode word as written.
TEST(ProcessMessages, TextIsCutTo32CharactersAndClearDisplayKeepsModeAndGuardBits) {
  AreaDisplay display;
  display.showProcessMessage(2, 16, std::string(40, 'x'), ColourWord::Orange);
  EXPECT_EQ(display.row(2).statusText.size(), 32u);
  // table() returns the mode words by reference, so this write sets up the state that clearDisplay
  // must keep.
  display.table().modes[2] = AreaBits::Clr | AreaBits::Cached | AreaBits::WriteProtected;
  display.markWriteProtected(2, true);
  EXPECT_EQ(display.lockIcon(2), iconIndex(Icon::Padlock));
  EXPECT_EQ(display.row(2).statusText, "Write Protected");
  EXPECT_EQ(display.row(2).colour, ColourWord::Orange);
  display.stepProgress(2);
  display.clearDisplay();
  EXPECT_EQ(display.row(2).statusText, "");
  EXPECT_EQ(display.row(2).colour, ColourWord::LightGrey);
  EXPECT_EQ(display.row(2).progress, 0u);
  EXPECT_EQ(display.lockIcon(2), 0);
  EXPECT_EQ(display.table().modes[2], AreaBits::Clr | AreaBits::Cached | AreaBits::WriteProtected);
}

// With false the status text stays and only the padlock is added. With true, as in the test above,
// the text becomes Write Protected.
TEST(ProcessMessages, WriteProtectedWithoutTextKeepsTheProcessCell) {
  AreaDisplay display;
  display.showProcessMessage(5, 16, "Reading 128K - OK");
  display.markWriteProtected(5, false);
  EXPECT_EQ(display.row(5).statusText, "Reading 128K - OK");
  EXPECT_EQ(display.lockIcon(5), iconIndex(Icon::Padlock));
}

// setAll writes every one of the kAreaSlots words, row 19 included. selectChannelList under
// receiver 0 sets rows 0 to 18 to Skip, except rows 3 and 4 to Pgm, and leaves row 19 as it was.
TEST(ModeChanges, SetAllTouchesAllTwentyWordsAndPresetsLeaveArea19) {
  AreaDisplay display;
  display.setReceiver(1);
  display.table().modes[19] = AreaBits::Clr;
  display.setAll(AreaBits::Pgm);
  for (int i = 0; i < kAreaSlots; ++i)
    EXPECT_EQ(areaMode(display.shownMode(i)), AreaBits::Pgm) << i;
  display.setReceiver(0);
  display.table().modes[19] = AreaBits::Clr;
  display.selectChannelList();
  for (int i = 0; i < 19; ++i)
    EXPECT_EQ(areaMode(display.shownMode(i)), (i == 3 || i == 4) ? AreaBits::Pgm : AreaBits::Skip)
        << i;
  EXPECT_EQ(areaMode(display.shownMode(19)), AreaBits::Clr);
}

// Row 0 spans 0x8000 bytes (32 KiB) and row 18 spans 0x20000 bytes (128 KiB). Receiver 1 ends its
// row 10 on that same top area, and receiver 2 moves the table to C0000000.
TEST(AddressRange, FollowsTheReceiverSelection) {
  AreaDisplay display;
  EXPECT_EQ(display.areaCount(), 19);
  EXPECT_EQ(display.addressRange(0, display.displayBase()), "7FE00000...7FE07FFF");
  EXPECT_EQ(display.addressRange(18, display.displayBase()), "7FFE0000...7FFFFFFF");
  display.setReceiver(1);
  EXPECT_EQ(display.areaCount(), 11);
  EXPECT_EQ(display.addressRange(10, display.displayBase()), "7FFE0000...7FFFFFFF");
  display.setReceiver(2);
  EXPECT_EQ(display.areaCount(), 11);
  EXPECT_EQ(display.addressRange(0, display.displayBase()), "C0000000...C0007FFF");
  EXPECT_EQ(display.areaKiB(3), 64u);
}

// Under receiver 1 the cases put the heading at y 0 to 26 and x 539 to 688, with x 560, 600 and
// 640 falling in mode columns 0, 1 and 2. Rows start at y 27 and are 21 pixels high: y 47 is still
// row 0, y 48 is row 1, and row 11 lies past the eleven areas.
TEST(GridPresses, HeadingAndLampCellsAreTheOnlyTargets) {
  AreaDisplay display;
  display.setReceiver(1);
  struct Case {
    int x, y;
    AreaDisplay::Press::Kind kind;
    int row;
    uint32_t mode;
  };
  using P = AreaDisplay::Press;
  const Case cases[] = {
      {539, 10, P::SetAll, -1, 0},
      {600, 0, P::SetAll, -1, 1},
      {688, 26, P::SetAll, -1, 2},
      {538, 10, P::Nothing, -1, 0},
      {689, 10, P::Nothing, -1, 0},
      {560, 27, P::RowLamp, 0, 0},
      {640, 47, P::RowLamp, 0, 2},
      {640, 48, P::RowLamp, 1, 2},
      {600, 27 + 21 * 10, P::RowLamp, 10, 1},
      {600, 27 + 21 * 11, P::Nothing, -1, 0},
      {100, 100, P::Nothing, -1, 0},
  };
  for (const Case& c : cases) {
    const P press = display.pressAt(c.x, c.y);
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    EXPECT_EQ(press.kind, c.kind);
    // For Nothing the row and mode carry no meaning, so they go unchecked.
    if (c.kind == P::Nothing) continue;
    EXPECT_EQ(press.row, c.row);
    EXPECT_EQ(press.mode, c.mode);
  }
}

TEST(GridGeometry, HeadingsAreCentredRoundingTowardZero) {
  // (150 - 41) / 2 is 109 / 2, which truncates to 54, so the heading starts at 442.
  EXPECT_EQ(AreaGrid::centredLeft(AreaGrid::Process, 41), 388 + (150 - 41) / 2);
  EXPECT_EQ(AreaGrid::rowTop(18), 27 + 21 * 18);
  EXPECT_LE(AreaGrid::rowBottom(18), AreaGrid::kHeight);
}

}  // namespace
}  // namespace quorix
