// SPDX-License-Identifier: GPL-2.0-or-later
// The channel list's commands on small lists: clipboard, replace, delete,
// the selection commands, the search and drag and drop.
#include <gtest/gtest.h>

#include "ChannelEditor.h"
#include "EditorFixtures.h"
#include "LineFields.h"

namespace quorix {

using Names = std::vector<std::string>;

// Cutting rows 1 and 4 takes C2 and C5 out and closes the gaps, so the remaining eight rows move
// up.
TEST(ChannelClipboard, CutTwoRowsThenPasteInFrontOfTheFirstKeepsTheirOrderAndSelectsThem) {
  ChannelEditor editor = editorWith(namedChannels(10));
  select(editor.channels, {1, 4});
  editor.cut();
  EXPECT_EQ(names(editor.channels), (Names{"C1", "C3", "C4", "C6", "C7", "C8", "C9", "C10"}));

  editor.channels.deselectAll();
  editor.channels.current = 0;
  // Nothing is selected and row 0 is current, so the two cut rows go in front of row 0. C1 moves
  // from 0 to 2, and the focus moves with it.
  editor.paste();
  EXPECT_EQ(names(editor.channels),
            (Names{"C2", "C5", "C1", "C3", "C4", "C6", "C7", "C8", "C9", "C10"}));
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{0, 1}));
  EXPECT_EQ(editor.channels.current, 2) << "the focus stays on the row it was on";
  // The tags travel with the lines.
  EXPECT_EQ(editor.channels.rows[0].tag, 0x20044u + 30);
}

// An existing selection is kept and the pasted row is added to it. With no current row (-1), the
// paste appends at index 4.
TEST(ChannelClipboard, PasteAddsToTheSelectionAndAppendsWithoutACurrentRow) {
  ChannelEditor editor = editorWith(namedChannels(4));
  select(editor.channels, {3});
  editor.copy();
  select(editor.channels, {0});
  editor.channels.current = -1;
  editor.paste();
  EXPECT_EQ(names(editor.channels), (Names{"C1", "C2", "C3", "C4", "C4"}));
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{0, 4}));
}

// With current 3, the last row, or with no current row, pasteAfter appends the copied rows. Unlike
// paste, it selects none of them.
TEST(ChannelClipboard, PasteAfterAppendsAfterTheLastRowOrWithoutCurrentRowAndSelectsNothing) {
  for (int current : {3, -1}) {
    SCOPED_TRACE(current);
    ChannelEditor editor = editorWith(namedChannels(4));
    select(editor.channels, {0, 1});
    editor.copy();
    editor.channels.deselectAll();
    editor.channels.current = current;
    editor.pasteAfter();
    EXPECT_EQ(names(editor.channels), (Names{"C1", "C2", "C3", "C4", "C1", "C2"}));
    EXPECT_TRUE(selectedRows(editor.channels).empty());
  }
  ChannelEditor middle = editorWith(namedChannels(3));
  select(middle.channels, {2});
  middle.copy();
  // With current 0 the copied C3 is inserted at index 1, just after C1. The original C3 stays in
  // place, now at index 3.
  middle.channels.current = 0;
  middle.pasteAfter();
  EXPECT_EQ(names(middle.channels), (Names{"C1", "C3", "C2", "C3"}));
}

// Before any copy the clipboard is an empty optional. Paste, pasteAfter and replace then do
// nothing, and replace gives no message.
TEST(ChannelClipboard, PastingNeedsAClipboardButAnEmptyOneStillRuns) {
  ChannelEditor editor = editorWith(namedChannels(3));
  editor.channels.current = 1;
  editor.paste();
  editor.pasteAfter();
  EXPECT_FALSE(editor.replace().has_value());
  EXPECT_EQ(editor.channels.size(), 3);
  EXPECT_FALSE(editor.clipboard.has_value());

  // Copying with nothing selected engages the clipboard with no rows. This is not the same state
  // as having no clipboard at all.
  editor.copy();  // nothing selected: an empty clipboard
  ASSERT_TRUE(editor.clipboard.has_value());
  EXPECT_TRUE(editor.clipboard->empty());
  // A cut of nothing followed by a paste of the empty clipboard leaves all three rows in place.
  editor.cut();
  editor.paste();
  EXPECT_EQ(editor.channels.size(), 3);
}

// Clearing keeps each row's place: rows 1 and 3 get the cleared line and tag 0. The selection is
// dropped, while the scroll position (top) is kept.
TEST(ChannelClear, ClearedRowsTakeTheClearedLineAndTagZeroAndLoseTheSelection) {
  ChannelEditor editor = editorWith(namedChannels(6));
  editor.channels.top = 2;
  select(editor.channels, {1, 3});
  editor.clear();
  EXPECT_EQ(names(editor.channels), (Names{"C1", "-", "C3", "-", "C5", "C6"}));
  EXPECT_EQ(editor.channels.rows[1].text, kClearedChannelLine);
  EXPECT_EQ(editor.channels.rows[3].tag, 0u);
  EXPECT_TRUE(selectedRows(editor.channels).empty());
  EXPECT_EQ(editor.channels.top, 2);
}

// Deleting rows 1, 2 and 4 of C1 to C6 leaves C1, C4, C6. Index 1, the first deleted place, now
// holds C4, which becomes both selected and current.
TEST(ChannelDelete, TheRowNowAtTheFirstDeletedPlaceBecomesSelectedAndCurrent) {
  ChannelEditor editor = editorWith(namedChannels(6));
  select(editor.channels, {1, 2, 4});
  editor.deleteSelected();
  EXPECT_EQ(names(editor.channels), (Names{"C1", "C4", "C6"}));
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{1}));
  EXPECT_EQ(editor.channels.current, 1);

  // Index 2 is the last row, so after the delete no row is left at that index. The list then has
  // neither a selection nor a current row.
  select(editor.channels, {2});  // the last row: nothing stands there afterwards
  editor.deleteSelected();
  EXPECT_EQ(names(editor.channels), (Names{"C1", "C4"}));
  EXPECT_TRUE(selectedRows(editor.channels).empty());
  EXPECT_FALSE(editor.channels.hasCurrent());

  editor.deleteSelected();  // nothing selected: nothing changes
  EXPECT_EQ(editor.channels.size(), 2);
}

// Row c a real channel, c + 1 an empty slot, c + 2 a cleared channel: only
// the real channel is kept, at the end.
TEST(ChannelReplace, OnlyRealChannelsAreDisplacedToTheEndWithTheMessage) {
  // Row 3 becomes an empty slot (TP 255) and row 4 a cleared channel. The list is then C1 C2 C3
  // slot cleared C6, and the clipboard copies C1, C2 and C6.
  std::vector<Ch> list = namedChannels(6);
  list[3] = {"", 255, 0};
  ChannelEditor editor = editorWith(list);
  select(editor.channels, {4});
  editor.clear();  // C5 becomes a cleared channel
  select(editor.channels, {0, 1, 5});
  editor.copy();
  editor.channels.current = 2;
  editor.channels.top = 1;

  // From row 2 the three copies overwrite C3, the slot and the cleared row. Only C3 is a real
  // channel, so only C3 is appended. The message names channel 7, which is the old length of 6
  // plus one.
  const MaybeMessage message = editor.replace();
  EXPECT_EQ(names(editor.channels), (Names{"C1", "C2", "C1", "C2", "C6", "C6", "C3"}));
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->caption, "Message");
  EXPECT_EQ(message->text, "Due to replacement, some channels are moved starting at channel 7");
  EXPECT_EQ(message->icon, EditorMessage::Icon::Warning);
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{2, 3, 4}))
      << "the multi-row selection is dropped, the replaced rows are selected";
  EXPECT_EQ(editor.channels.current, 2);
  EXPECT_EQ(editor.channels.top, 1);
}

// Two clipboard rows on the last row (a real channel) of n rows: the copy
// appended for the first is itself displaced by the second.
TEST(ChannelReplace, PastTheEndTheAppendedCopyIsDisplacedAgain) {
  // C1 overwrites C5, which is appended at index 5. C2 then overwrites that appended C5, which is
  // appended once more at index 6. The message still names channel 6, the old length of 5 plus
  // one.
  ChannelEditor editor = editorWith(namedChannels(5));
  select(editor.channels, {0, 1});
  editor.copy();
  editor.channels.current = 4;

  const MaybeMessage message = editor.replace();
  EXPECT_EQ(names(editor.channels), (Names{"C1", "C2", "C3", "C4", "C1", "C2", "C5"}));
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->text, "Due to replacement, some channels are moved starting at channel 6");
}

TEST(ChannelReplace, OverEmptySlotsOrBeyondTheEndNothingIsDisplacedAndNoMessage) {
  ChannelEditor editor = editorWith({{"A"}, {"", 255, 0}, {"B"}});
  select(editor.channels, {0, 2});
  editor.copy();
  // The copy of A lands on the empty slot and the copy of B lands on B itself. B is a real
  // channel, so it counts as displaced and a message is given.
  editor.channels.current = 1;  // the empty slot, then B, which is displaced
  EXPECT_TRUE(editor.replace().has_value());

  ChannelEditor tail = editorWith({{"A"}, {"", 255, 0}});
  // Selecting row 0 twice selects one row, so the copy holds one A. Pushing its front again makes
  // a two-row clipboard.
  select(tail.channels, {0, 0});
  tail.copy();
  tail.clipboard->push_back(tail.clipboard->front());
  // The first A fills the slot and the second falls past the end and is appended. Nothing real is
  // overwritten, so no message is given.
  tail.channels.current = 1;  // the slot, then one row past the end
  EXPECT_FALSE(tail.replace().has_value());
  EXPECT_EQ(names(tail.channels), (Names{"A", "A", "A"}));

  // An empty clipboard with no current row leaves the list at two rows and gives no message.
  ChannelEditor none = editorWith(namedChannels(2));
  none.copy();
  none.channels.current = -1;
  EXPECT_FALSE(none.replace().has_value());
  EXPECT_EQ(none.channels.size(), 2);
}

// When not every row is selected, selectAll selects them all without a message. When every row
// already is, it keeps only the rows whose flags match the panel, and reports how many.
TEST(ChannelSelectAll, SecondPressFiltersByThePanelFlagsAndCountsEvenZero) {
  std::vector<Ch> list = {
      {"FAV", 1, 0x06}, {"PLAIN", 1, 0x00}, {"ACT", 1, 0x04}, {"LOCK", 1, 0x05}, {"NONE", 1, 0x00}};
  ChannelEditor editor = editorWith(list);
  editor.channels.top = 1;
  EXPECT_FALSE(editor.selectAll({}).has_value());
  EXPECT_EQ(editor.channels.selectedCount(), 5);

  // With all three panel flags false, only the 0x00 rows PLAIN (1) and NONE (4) match. FAV, ACT
  // and LOCK each have some flag set.
  MaybeMessage message = editor.selectAll({});
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->text, "2 channel object(s) found.");
  EXPECT_EQ(message->caption, "") << "the application's title";
  EXPECT_EQ(message->icon, EditorMessage::Icon::None);
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{1, 4}));
  EXPECT_EQ(editor.channels.top, 1);

  // The selection is {1, 4}, not all rows, so this press selects everything again. That makes the
  // next call filter.
  editor.selectAll({});
  // No row has all three flags set, so nothing stays selected and the count is 0.
  message = editor.selectAll({.favourite = true, .parental = true, .active = true});
  EXPECT_EQ(message->text, "0 channel object(s) found.");
  EXPECT_TRUE(selectedRows(editor.channels).empty());

  // With no rows, "every row selected" already holds, so the first press filters and reports zero.
  ChannelEditor empty = editorWith({});
  message = empty.selectAll({});
  ASSERT_TRUE(message.has_value()) << "an empty list counts as all selected";
  EXPECT_EQ(message->text, "0 channel object(s) found.");
}

// clearAllChannels follows selectAll's pattern. With not every row selected it clears all rows
// silently. With all selected it clears only the rows the panel flags match, and reports the
// count.
TEST(ChannelSelectAll, ClearAllChannelsClearsEverythingOrOnlyTheFilteredRows) {
  ChannelEditor editor = editorWith({{"A", 1, 0x04}, {"B", 1, 0x00}});
  EXPECT_FALSE(editor.clearAllChannels({}).has_value());
  EXPECT_EQ(names(editor.channels), (Names{"-", "-"}));

  ChannelEditor again = editorWith({{"A", 1, 0x04}, {"B", 1, 0x00}});
  select(again.channels, {0, 1});
  const MaybeMessage message = again.clearAllChannels({.active = true});
  EXPECT_EQ(message->text, "1 channel object(s) found.");
  EXPECT_EQ(names(again.channels), (Names{"-", "B"}));
}

// Inverting {0, 2} over six rows selects the other four. The scroll position is left alone.
TEST(ChannelSelection, InverseAndCategoryAndSearchResults) {
  std::vector<Ch> list = {{"TV1"},
                          {"RADIO1", 1, 0x04, kNoValue, 0x200},
                          {"TV2"},
                          {"RADIO2", 2, 0x04, kNoValue, 0x300},
                          {"RADIO3", 2, 0x04, kNoValue, 0x400},
                          {"TV3"}};
  ChannelEditor editor = editorWith(list);
  editor.channels.top = 1;
  select(editor.channels, {0, 2});
  editor.inverseSelection();
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(editor.channels.top, 1);

  editor.channels.deselectAll();
  editor.channels.top = 0;
  editor.channels.current = 4;  // a radio channel, category 2
  ASSERT_EQ(channelCategoryDigit(editor.channels.rows[4].text), 2);
  // Every row whose category digit equals that of the current row 4 is selected. Focus and top
  // then move to the first of them, row 1.
  editor.selectCategory();
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(editor.channels.current, 1);
  EXPECT_EQ(editor.channels.top, 1);

  editor.searchResults = {{"x", 5}, {"y", 0}, {"stale", 99}};
  // Results are selected in row order, and a result whose row (99) lies past the list is skipped.
  editor.selectSearchResults();
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{0, 5}));
}

// The search ignores case, so "sport" finds both "Sport Live" and "MORE SPORT". Each result reads
// as the 16-character padded name, then the 1-based row in parentheses.
TEST(ChannelSearch, LowerCaseTextFindsTheNameAndAPickedResultSearchesAgainForTheName) {
  std::vector<Ch> list = namedChannels(8);
  list[2].name = "Sport Live";
  list[6].name = "MORE SPORT";
  ChannelEditor editor = editorWith(list);
  editor.channels.pageRows = 3;
  select(editor.channels, {0, 1});

  editor.searchText = "sport";
  editor.search();
  ASSERT_EQ(editor.searchResults.size(), 2u);
  EXPECT_EQ(editor.searchResults[0].text, "Sport Live       (3)");
  EXPECT_EQ(editor.searchResults[0].row, 2);
  EXPECT_EQ(editor.searchResults[1].text, "MORE SPORT       (7)");
  EXPECT_EQ(editor.searchText, "Sport Live       (3)") << "the box shows the first result";
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{2}));
  EXPECT_EQ(editor.channels.top, 2);

  // Row 6 would go to the top, but with 8 rows and 3 per page the list scrolls at most to 8 - 3 =
  // 5.
  editor.pickResult(1);
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{6}));
  EXPECT_EQ(editor.channels.top, 5) << "as far as the list can scroll";
  EXPECT_EQ(editor.searchText, "MORE SPORT       (7)");

  // The search box now holds a result label. Its " (7)" suffix is cut off before searching, which
  // leaves the padded name and so only row 6.
  editor.search();  // " (7)" is cut off: the 16-character name is searched
  ASSERT_EQ(editor.searchResults.size(), 1u);
  EXPECT_EQ(editor.searchResults[0].row, 6);
}

// The search runs over the whole line, not just the name. "257" is in every APID field, while
// "255" appears nowhere, since no TP field holds it.
TEST(ChannelSearch, MatchesWholeLinesFindsNothingForEmptyTextAndLabelsTransponderResults) {
  ChannelEditor editor = editorWith(namedChannels(3));
  editor.searchText = "255";  // no TP field holds it
  editor.search();
  EXPECT_TRUE(editor.searchResults.empty());
  editor.searchText = "257";  // every APID field holds it
  editor.search();
  EXPECT_EQ(editor.searchResults.size(), 3u);

  // An empty search text gives no results but still deselects the list it searched.
  select(editor.channels, {0, 1});
  editor.searchText = "";
  editor.search();
  EXPECT_TRUE(editor.searchResults.empty());
  EXPECT_TRUE(selectedRows(editor.channels).empty()) << "the searched list is still deselected";

  // On the transponder page, results are labelled with the searched text plus the 1-based row.
  // Only the transponder list's selection changes.
  editor.showPage(ChannelEditor::Page::Transponders);
  editor.searchText = "11701";
  editor.search();
  ASSERT_EQ(editor.searchResults.size(), 1u);
  EXPECT_EQ(editor.searchResults[0].text, "11701 (2)");
  EXPECT_EQ(selectedRows(editor.transponders), (std::vector<int>{1}));
  EXPECT_EQ(selectedRows(editor.channels), std::vector<int>{}) << "channels untouched";

  // Switching pages empties both the search text and its results.
  editor.showPage(ChannelEditor::Page::Channels);
  EXPECT_TRUE(editor.searchText.empty());
  EXPECT_TRUE(editor.searchResults.empty());
}

// One drag of a single row: the mode, the dragged and target rows, and the expected names,
// selection and pointer outcome.
struct SingleDrop {
  const char* what;
  bool advanced;
  int dragged;
  int target;  // -1: below the last row
  Names after;
  int selectedAfter;  // -1: no change checked
  bool pointerUp;
};

class ChannelSingleDrop : public testing::TestWithParam<SingleDrop> {};

// Rows: A B _ C D, where _ is an empty slot.
TEST_P(ChannelSingleDrop, MovesSwapsOrAppendsTheDraggedRow) {
  const SingleDrop& c = GetParam();
  // The names helper shows the empty slot at index 2 as "-".
  ChannelEditor editor = editorWith({{"A"}, {"B"}, {"", 255, 0}, {"C"}, {"D"}});
  editor.advancedDragDrop = c.advanced;
  editor.channels.selectOnly(c.dragged);
  const DropOutcome outcome =
      editor.drop(c.target < 0 ? DropTarget::belowLastRow() : DropTarget::onRow(c.target));
  EXPECT_EQ(names(editor.channels), c.after);
  if (c.selectedAfter >= 0) {
    EXPECT_EQ(selectedRows(editor.channels), std::vector<int>{c.selectedAfter});
  }
  EXPECT_EQ(outcome.pointerUpOneRow, c.pointerUp);
}

// "Down" cases drag a row from above the target. Taking it out shifts the target up by one, and
// pointerUpOneRow reports this. Advanced mode swaps the two rows, while dropping below the last
// row appends a copy and leaves the original.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelSingleDrop,
    testing::Values(
        // The slot is filled and the gap the row left closes.
        SingleDrop{"simple onto empty slot", false, 4, 2, {"A", "B", "D", "C"}, 2, false},
        SingleDrop{"simple down onto empty slot", false, 0, 2, {"B", "A", "C", "D"}, 1, true},
        SingleDrop{
            "simple onto a channel inserts", false, 4, 1, {"A", "D", "B", "-", "C"}, 1, false},
        SingleDrop{"simple down onto a channel", false, 0, 3, {"B", "-", "A", "C", "D"}, 2, true},
        SingleDrop{"advanced swaps", true, 0, 3, {"C", "B", "-", "A", "D"}, 3, false},
        SingleDrop{
            "below the last row copies", false, 1, -1, {"A", "B", "-", "C", "D", "B"}, 1, false},
        SingleDrop{
            "onto itself changes nothing", false, 1, 1, {"A", "B", "-", "C", "D"}, 1, false}),
    [](const auto& info) {
      // Test parameter names may hold only letters, digits and underscores, so the blanks in each
      // description become underscores.
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// In simple mode the three rows move through the clipboard. Their old places stay as cleared rows
// and the moved rows go in front of the target C6, so the list grows from 7 to 10.
TEST(ChannelMultiDrop, ThreeRowsInSimpleModeLeaveClearedRowsAndGoInFrontOfTheTarget) {
  ChannelEditor editor = editorWith(namedChannels(7));
  editor.advancedDragDrop = false;
  select(editor.channels, {1, 2, 3});
  editor.drop(DropTarget::onRow(5));
  EXPECT_EQ(names(editor.channels),
            (Names{"C1", "-", "-", "-", "C5", "C2", "C3", "C4", "C6", "C7"}));
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(editor.clipboard->size(), 3u) << "the drop goes through the clipboard";
}

// The sources C1 and C2 are cleared first, then written from row 3 over C4 and C5. Those are
// displaced to the end, and the message names channel 6, the old length of 5 plus one.
TEST(ChannelMultiDrop, AdvancedModeReplacesFromTheTargetAndBelowTheEndAppends) {
  ChannelEditor editor = editorWith(namedChannels(5));
  select(editor.channels, {0, 1});
  DropOutcome outcome = editor.drop(DropTarget::onRow(3));
  EXPECT_EQ(names(editor.channels), (Names{"-", "-", "C3", "C1", "C2", "C4", "C5"}));
  ASSERT_TRUE(outcome.message.has_value());
  EXPECT_EQ(outcome.message->text,
            "Due to replacement, some channels are moved starting at channel 6");

  // Dropped below the last row, the two rows are cleared in place and appended. Nothing is
  // displaced, so no message is given.
  ChannelEditor below = editorWith(namedChannels(3));
  select(below.channels, {0, 2});
  outcome = below.drop(DropTarget::belowLastRow());
  EXPECT_EQ(names(below.channels), (Names{"-", "C2", "-", "C1", "C3"}));
  EXPECT_FALSE(outcome.message.has_value());
}

TEST(ChannelEditPanel, ShowsTheCurrentRowOnlyForASingleSelection) {
  // Flags 0x07 set favourite, parental and active together. VPID 0x100 shows in decimal as 256,
  // and the missing VECM shows as "-".
  std::vector<Ch> list = {{"  Padded", 42, 0x07, 0x100, 0x101, 0x102, 7}, {"B"}};
  ChannelEditor editor = editorWith(list);
  editor.channels.selectOnly(0);
  EditPanelContents panel = editor.editPanel();
  EXPECT_TRUE(panel.filled);
  // The panel drops the name's leading blanks and pads it back to 16 characters.
  EXPECT_EQ(panel.name, "Padded          ");
  EXPECT_TRUE(panel.favourite && panel.parental && panel.active);
  EXPECT_EQ(panel.tp, "42");
  EXPECT_EQ(panel.sid, "7");
  EXPECT_EQ(panel.vpid, "256");
  EXPECT_EQ(panel.vecm, "-");

  // With more than one row selected the panel is left unfilled and its name empty.
  select(editor.channels, {0, 1});
  EXPECT_FALSE(editor.editPanel().filled);
  EXPECT_TRUE(editor.editPanel().name.empty());
}

}  // namespace quorix
