// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "EditorTexts.h"
#include "HexPage.h"
#include "OutcomeAssertions.h"
#include "ScratchFolder.h"

namespace quorix {

namespace {

struct PageTest : ::testing::Test {
  ScratchFolder folder;
  Workspace workspace{folder.file("quorix.TBF")};
  HexPage page{workspace};

  void open(const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(Succeeded(workspace.open(folder.write("image.bin", bytes))));
    page.workspaceOpened();
  }
  void typeAll(const std::string& keys) {
    for (char key : keys) page.typeCharacter(key);
  }
  std::vector<std::uint8_t> workingCopy() {
    return ScratchFolder::read(workspace.workingCopyName());
  }
};

}  // namespace

TEST_F(PageTest, AFreshPageIsAllFFFromAddressZero) {
  page.refresh();
  EXPECT_EQ(page.rowAddress(1), 0u);
  EXPECT_EQ(page.rowAddress(16), 0xF0u);
  for (int k = 0; k < HexPage::kBytes; ++k) ASSERT_EQ(page.working(k), 0xFF);
}

TEST_F(PageTest, RowAddressesFollowTheBaseAndTheScrollPosition) {
  open(std::vector<std::uint8_t>(0x1000, 0xFF));
  page.applyBase(0x00080000);
  page.scrollTo(2);
  EXPECT_EQ(page.rowAddress(1), 0x00080020u);
  EXPECT_EQ(page.pagePosition(), 0x20u);
  page.applyBase(0x01234567);
  EXPECT_EQ(workspace.baseAddress(), 0x01234560u);
}

TEST_F(PageTest, TypingTwoDigitsReplacesAByteAndMarksItChanged) {
  open(std::vector<std::uint8_t>(0x400, 0xFF));
  typeAll("4");
  EXPECT_EQ(page.working(0), 0x4F);
  typeAll("1");
  EXPECT_EQ(page.working(0), 0x41);
  EXPECT_EQ(hex_layout::shownCharacter(page.working(0)), 'A');
  EXPECT_TRUE(page.changed(0));
  EXPECT_EQ(page.cursor().column(), 3);  // the next byte's high nibble
  EXPECT_TRUE(page.pendingEdits());

  // Backspace restores the whole byte from the reference and moves one nibble left.
  page.cursor().selectCell(2, 1);
  typeAll("\b");
  EXPECT_EQ(page.working(0), 0xFF);
  EXPECT_FALSE(page.changed(0));
  EXPECT_EQ(page.cursor().column(), 1);

  // Only a page that was typed on is written back.
  typeAll("00");
  EXPECT_EQ(workingCopy()[0], 0xFF);
  page.scrollTo(16);
  EXPECT_EQ(workingCopy()[0], 0x00);
  EXPECT_TRUE(workspace.changedSinceSaved());
}

TEST_F(PageTest, CharacterZoneTakesAnyByteAndShowsOnlyPrintables) {
  open(std::vector<std::uint8_t>(0x100, 0));
  page.cursor().selectCell(34, 1);
  typeAll("Z\x01");
  EXPECT_EQ(page.working(0), 'Z');
  EXPECT_EQ(page.working(1), 0x01);
  EXPECT_EQ(page.cursor().column(), 36);
  const struct {
    std::uint8_t byte;
    char shown;
  } cases[] = {{0x7F, '.'}, {0x20, '.'}, {0x21, '!'}, {0x7E, '~'}, {0x41, 'A'}, {0xFF, '.'}};
  for (const auto& c : cases) EXPECT_EQ(hex_layout::shownCharacter(c.byte), c.shown);
}

TEST_F(PageTest, AdvancingOffTheLastRowScrollsOneLine) {
  open(std::vector<std::uint8_t>(0x1000, 0xFF));
  page.cursor().selectCell(32, 16);
  typeAll("0");
  EXPECT_EQ(page.scrollPosition(), 1u);
  EXPECT_EQ(page.cursor().row(), 16);
  EXPECT_EQ(page.cursor().column(), 1);
  // The byte typed before the scroll went to the working copy, not lost.
  EXPECT_EQ(workingCopy()[0xFF], 0xF0);

  // Move left from row 1 column 1 scrolls back up and lands on column 32.
  page.cursor().selectCell(1, 1);
  page.pressKey(GridKey::Left);
  EXPECT_EQ(page.scrollPosition(), 0u);
  EXPECT_EQ(page.cursor().row(), 1);
  EXPECT_EQ(page.cursor().column(), 32);
}

TEST_F(PageTest, TabSwitchesZonesOnTheSameByteAndTheGapIsNeverACursor) {
  page.cursor().selectCell(7, 3);
  page.pressKey(GridKey::Tab);
  EXPECT_EQ(page.cursor().column(), 37);
  page.pressKey(GridKey::Tab);
  EXPECT_EQ(page.cursor().column(), 7);
  for (int column : {0, 33, 50}) EXPECT_FALSE(page.cursor().selectCell(column, 2)) << column;
  EXPECT_FALSE(page.cursor().selectCell(5, 0));
  EXPECT_EQ(page.cursor().column(), 7);
}

TEST_F(PageTest, EnterGoesToTheFirstColumnOfTheZoneOnTheNextRow) {
  open(std::vector<std::uint8_t>(0x1000, 0xFF));
  page.cursor().selectCell(40, 16);
  page.pressKey(GridKey::Enter);
  EXPECT_EQ(page.cursor().column(), 34);
  EXPECT_EQ(page.cursor().row(), 16);
  EXPECT_EQ(page.scrollPosition(), 1u);
}

TEST_F(PageTest, PageKeysStopAtBothEnds) {
  open(std::vector<std::uint8_t>(0x10000, 0xFF));  // scroll range 0xFF0
  page.scrollTo(0xFE8);
  page.pressKey(GridKey::PageDown);
  EXPECT_EQ(page.scrollPosition(), 0xFF0u);
  page.pressKey(GridKey::Down);  // on row 1: the cursor moves, the page does not
  EXPECT_EQ(page.scrollPosition(), 0xFF0u);
  page.scrollTo(0x8);
  page.pressKey(GridKey::PageUp);
  EXPECT_EQ(page.scrollPosition(), 0u);
}

// A file of 0x1235 bytes: its last line holds five bytes, on the last page
// (scroll position 0x120).
TEST_F(PageTest, HomeAndEndKeysStayInTheZoneAndInsideTheFile) {
  open(std::vector<std::uint8_t>(0x1235, 0xFF));
  page.scrollTo(0x20);
  page.cursor().selectCell(40, 3);  // character zone
  page.pressKey(GridKey::LineStart);
  EXPECT_EQ(page.cursor().column(), 34);
  page.pressKey(GridKey::LineEnd);
  EXPECT_EQ(page.cursor().column(), 49);
  EXPECT_EQ(page.scrollPosition(), 0x20u);

  page.pressKey(GridKey::Tab);  // digit zone, same byte
  page.pressKey(GridKey::FileEnd);
  EXPECT_EQ(page.scrollPosition(), 0x120u);
  EXPECT_EQ(page.cursorFileOffset(), 0x1234u);
  EXPECT_EQ(page.cursor().column(), 9);  // byte 4's first digit
  page.pressKey(GridKey::LineStart);
  page.pressKey(GridKey::LineEnd);
  EXPECT_EQ(page.cursorFileOffset(), 0x1234u) << "End never leaves the file";

  page.pressKey(GridKey::FileStart);
  EXPECT_EQ(page.scrollPosition(), 0u);
  EXPECT_EQ(page.cursorFileOffset(), 0u);
  EXPECT_EQ(page.cursor().column(), 1);
}

TEST_F(PageTest, JumpsMoveThePageOnlyWhenTheTargetIsNotShown) {
  open(std::vector<std::uint8_t>(0x10000, 0xFF));  // scroll range 0xFF0
  ASSERT_TRUE(Succeeded(page.jumpTo(0x123)));
  EXPECT_EQ(page.scrollPosition(), 0x12u);
  EXPECT_EQ(page.cursor().row(), 1);
  EXPECT_EQ(page.cursor().column(), 7);  // byte 3, high nibble

  page.scrollTo(0);
  ASSERT_TRUE(Succeeded(page.jumpTo(0x45)));
  EXPECT_EQ(page.scrollPosition(), 0u);
  EXPECT_EQ(page.cursor().row(), 5);

  // The last page: the scroll bar stops at the range, the cursor goes lower.
  page.cursor().selectCell(35, 1);
  ASSERT_TRUE(Succeeded(page.jumpTo(0xFF5A)));
  EXPECT_EQ(page.scrollPosition(), 0xFF0u);
  EXPECT_EQ(page.cursor().row(), 6);
  EXPECT_EQ(page.cursor().column(), 34 + 0xA);  // stays in the character zone
}

TEST_F(PageTest, RefusedJumpsLeavePageAndCursorAlone) {
  open(std::vector<std::uint8_t>(0x10000, 0xFF));
  page.scrollTo(0x20);
  page.cursor().selectCell(9, 4);
  const struct {
    std::uint32_t base;
    std::uint32_t target;
    const char* message;
  } cases[] = {{0x1000, 0x0FFF, editor_text::kJumpBelowBase},
               {0, 0x10000, editor_text::kJumpOutOfRange},
               {0, 0xFFFFFFFF, editor_text::kJumpOutOfRange}};
  for (const auto& c : cases) {
    workspace.setBaseAddress(c.base);
    EXPECT_TRUE(RefusedWith(page.jumpTo(c.target), c.message)) << std::hex << c.target;
    EXPECT_EQ(page.scrollPosition(), 0x20u);
    EXPECT_EQ(page.cursor().row(), 4);
    EXPECT_EQ(page.cursor().column(), 9);
  }
}

TEST_F(PageTest, AutoScrollStopsOnTheLastPage) {
  open(std::vector<std::uint8_t>(0x500, 0xFF));  // scroll range 0x40
  int ticks = 1;
  while (page.autoScrollTick()) ++ticks;
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(page.scrollPosition(), 0x40u);
}

TEST_F(PageTest, TypingPastTheEndOfTheWorkingCopyIsRefusedAndNeverLengthensIt) {
  open(countingBytes(0x110));
  page.scrollTo(0x10);  // the last page holds 0x10 bytes
  EXPECT_FALSE(page.pastEnd(0xF));
  EXPECT_TRUE(page.pastEnd(0x10));
  EXPECT_EQ(page.working(0x10), 0xFF);
  page.cursor().selectCell(1, 2);  // byte 0x10 of the page
  EXPECT_FALSE(page.typeCharacter('0'));
  EXPECT_EQ(page.status(), editor_text::kPastTheEnd);
  EXPECT_EQ(page.cursor().column(), 1);
  page.cursor().selectCell(1, 1);
  EXPECT_TRUE(page.typeCharacter('0'));
  page.scrollTo(0);
  EXPECT_EQ(workingCopy().size(), 0x110u);
  EXPECT_EQ(workingCopy()[0x100], 0x00);
}

TEST_F(PageTest, OpeningAWorkspaceDropsWhatWasTypedBefore) {
  typeAll("00");
  EXPECT_EQ(page.working(0), 0x00);
  open(countingBytes(0x100));
  EXPECT_FALSE(page.pendingEdits());
  EXPECT_EQ(page.working(0), 0x00);
  EXPECT_EQ(page.working(1), 0x01);
  EXPECT_FALSE(workspace.changedSinceSaved());
}

// The grid draws again only the rows the page names: a typed digit costs
// one row, not the whole grid.
TEST_F(PageTest, RedrawsNameTheRowsAChangeTouched) {
  open(std::vector<std::uint8_t>(0x10000, 0xFF));
  ASSERT_TRUE(page.takeRedraw().all()) << "the first drawing is the whole page";
  EXPECT_TRUE(page.takeRedraw().empty()) << "nothing changed since";

  auto onlyRows = [](const RedrawRows& redraw, std::initializer_list<int> rows) {
    if (redraw.all()) return std::string("all rows");
    for (int row = 0; row <= hex_layout::kRows; ++row) {
      const bool expected = std::find(rows.begin(), rows.end(), row) != rows.end();
      if (redraw.contains(row) != expected) return "row " + std::to_string(row);
    }
    return std::string();
  };
  page.cursor().selectCell(5, 3);
  page.takeRedraw();
  typeAll("A");  // byte 2 of row 3; the cursor stays on the row
  EXPECT_EQ(onlyRows(page.takeRedraw(), {3}), "");
  page.cursor().selectCell(32, 3);
  page.takeRedraw();
  typeAll("B");  // the last digit of the row: the cursor wraps to row 4
  EXPECT_EQ(onlyRows(page.takeRedraw(), {3, 4}), "");
  page.typeCharacter(' ');  // moves without typing
  EXPECT_EQ(onlyRows(page.takeRedraw(), {4}), "");

  // A selection dragged from row 4 down to row 7 and back to row 5.
  page.cursor().anchorSelection();
  for (int i = 0; i < 3; ++i) page.pressKey(GridKey::Down);
  EXPECT_EQ(onlyRows(page.takeRedraw(), {4, 5, 6, 7}), "");
  page.pressKey(GridKey::Up);
  page.pressKey(GridKey::Up);
  EXPECT_EQ(onlyRows(page.takeRedraw(), {4, 5, 6, 7}), "");
  page.cursor().clearSelection();
  EXPECT_EQ(onlyRows(page.takeRedraw(), {4, 5}), "");

  // Scrolling, a new base address or shading change every row.
  page.scrollTo(1);
  EXPECT_TRUE(page.takeRedraw().all());
  page.applyBase(0x100);
  EXPECT_TRUE(page.takeRedraw().all());
  page.shading().setGroupBytes(4);
  EXPECT_TRUE(page.takeRedraw().all());
  // Typing down off the last row scrolls the page.
  page.cursor().selectCell(1, 16);
  page.pressKey(GridKey::Down);
  EXPECT_TRUE(page.takeRedraw().all());
}

}  // namespace quorix

namespace quorix {

// The inspector reads across the page's end into the file, includes what
// was typed, and stops where the working copy does.
TEST_F(PageTest, BytesAtTheCursorCrossThePageAndStopAtTheEnd) {
  open(countingBytes(0x104));
  page.cursor().toByte(0xFE);
  page.typeCharacter('A');  // high digit of byte FE: AE
  page.cursor().toByte(0xFE);
  EXPECT_EQ(page.bytesAtCursor(8), (std::vector<std::uint8_t>{0xAE, 0xFF, 0x00, 0x01, 0x02, 0x03}));
  page.scrollTo(0x10);
  page.cursor().toByte(0x3);
  EXPECT_EQ(page.bytesAtCursor(4), (std::vector<std::uint8_t>{0x03}));
}

}  // namespace quorix
