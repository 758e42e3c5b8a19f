// SPDX-License-Identifier: GPL-2.0-or-later
// The transponder page: unfolding channels under their transponder, the
// jumps between the pages, the popup's enabling and the drawn texts.
#include <gtest/gtest.h>

#include "ChannelEditor.h"
#include "DemoImage.h"
#include "EditorFixtures.h"
#include "LineFields.h"

namespace quorix {

namespace {

// The tags of the transponder list, as letters: T transponder, S spacer,
// H heading, c channel, N count row.
std::string shape(const RowList& list) {
  // Each row gets one letter. The transponder bit is tested before the exact tag values, so any
  // row with that bit set counts as T. For example, "TSHccNTTT" is the first transponder unfolded
  // into a spacer, a heading, two channel copies and a count row, followed by three folded
  // transponders.
  std::string out;
  for (const ListRow& row : list.rows) {
    if (row.tag & kTransponderRowBit)
      out += 'T';
    else if (row.tag == kSpacerRowTag)
      out += 'S';
    else if (row.tag == kHeadingRowTag)
      out += 'H';
    else if (row.tag == kCountRowTag)
      out += 'N';
    else
      out += 'c';
  }
  return out;
}

// Channels: A on 1, B on 3, an empty slot, C on 1, then a cleared channel.
ChannelEditor threeTransponders() {
  // A and C sit on transponder 1 and B and D on transponder 3, with the empty slot on 255. Folded,
  // the transponder list reads "TTTT" for transponders 1, 2, 3 and 255, so transponder 2 appears
  // even though no channel is on it.
  ChannelEditor editor = editorWith({{"A", 1}, {"B", 3}, {"", 255, 0}, {"C", 1}, {"D", 3}});
  select(editor.channels, {4});
  editor.clear();
  return editor;
}

}  // namespace

TEST(TransponderView, ViewTpChannelsUnfoldsCopiesWithTheirPositionsAndFoldsAgain) {
  ChannelEditor editor = threeTransponders();
  editor.transponders.selectOnly(0);
  // An empty MaybeMessage means it worked. The copies at rows 3 and 4 are channel indices 0 and 3;
  // each carries its 1-based position after padding and a ';', which copiedChannelPosition reads
  // back (index 3 gives 4).
  EXPECT_FALSE(editor.viewTpChannels().has_value());
  EXPECT_EQ(shape(editor.transponders), "TSHccNTTT");
  EXPECT_EQ(editor.transponders.rows[3].text, editor.channels.rows[0].text + "    1;");
  EXPECT_EQ(editor.transponders.rows[4].text, editor.channels.rows[3].text + "    4;");
  EXPECT_EQ(copiedChannelPosition(editor.transponders.rows[4].text), 4);
  EXPECT_EQ(editor.transponders.rows[4].tag, editor.channels.rows[3].tag);
  EXPECT_EQ(editor.transponders.rows[5].text, "2");
  EXPECT_TRUE(editor.isExpanded(0));
  EXPECT_EQ(editor.transponderMenu().viewTpCaption, "Hide TP channels");

  // With the same transponder row still current, a second call toggles it closed again, and the
  // caption goes back.
  editor.viewTpChannels();
  EXPECT_EQ(shape(editor.transponders), "TTTT");
}

TEST(TransponderView, OnlyTransponderRowsUnfoldAndAnEmptyOneSaysSo) {
  ChannelEditor editor = threeTransponders();
  editor.transponders.selectOnly(1);  // transponder 2 carries nothing
  const MaybeMessage message = editor.viewTpChannels();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->caption, "Message");
  EXPECT_EQ(message->text, "This transponder did not have any (active) channels connected.");
  EXPECT_EQ(shape(editor.transponders), "TTTT");

  editor.transponders.selectOnly(0);
  editor.viewTpChannels();
  // In the unfolded list, rows 1, 2, 3 and 5 are the spacer, the heading, a channel copy and the
  // count row. The list stays unfolded after each of them.
  for (int row : {1, 2, 3, 5}) {  // spacer, heading, channel, count: nothing happens
    editor.transponders.selectOnly(row);
    EXPECT_FALSE(editor.viewTpChannels().has_value());
    EXPECT_EQ(shape(editor.transponders), "TSHccNTTT");
  }
}

TEST(TransponderView, TheEmptyChannelLineCollectsEmptySlotsAndClearedChannels) {
  ChannelEditor editor = threeTransponders();
  // Row 3 is transponder 255. Its copies are the empty slot (position 3) and the cleared D
  // (position 5), and the copy of D keeps tag 0.
  editor.transponders.selectOnly(3);
  editor.viewTpChannels();
  EXPECT_EQ(shape(editor.transponders), "TTTTSHccN");
  EXPECT_EQ(copiedChannelPosition(editor.transponders.rows[6].text), 3);
  EXPECT_EQ(copiedChannelPosition(editor.transponders.rows[7].text), 5);
  EXPECT_EQ(editor.transponders.rows[7].tag, 0u);
}

TEST(TransponderView, ExpandAllLeavesTransportersWithoutChannelsFoldedAndCollapseAllUndoes) {
  ChannelEditor editor = threeTransponders();
  editor.transponders.selectOnly(2);
  // The current row moves from 2 to 7 because transponder 1's six unfolded rows (TSHccN) and
  // transponder 2's folded row now sit above transponder 3.
  editor.expandAll();
  EXPECT_EQ(shape(editor.transponders), "TSHccNTTSHcNTSHccN");
  EXPECT_FALSE(editor.isExpanded(6)) << "transponder 2 has no channels";
  EXPECT_EQ(editor.transponders.current, 7) << "the focus stays on transponder 3";
  editor.expandAll();  // again: the same rows, nothing doubled
  EXPECT_EQ(shape(editor.transponders), "TSHccNTTSHcNTSHccN");

  // Folding everything puts the focus back on row 2, which is the same transponder 3 as before.
  editor.collapseAll();
  EXPECT_EQ(shape(editor.transponders), "TTTT");
  EXPECT_EQ(editor.transponders.current, 2);
  EXPECT_EQ(transponderNumber(editor.transponders.rows[3].text), 255);

  // An editor with no channels has no rows, and both calls leave it that way.
  ChannelEditor empty;
  empty.expandAll();
  empty.collapseAll();
  EXPECT_TRUE(empty.transponders.empty());
}

TEST(TransponderView, SelectTpChannelsSelectsTheLinkedChannelsAndShowsThem) {
  ChannelEditor editor = threeTransponders();
  // With two rows to a page, selecting B (index 1) scrolls the channel page so that its top is row
  // 1.
  editor.channels.pageRows = 2;
  editor.showPage(ChannelEditor::Page::Transponders);
  editor.transponders.selectOnly(2);
  EXPECT_FALSE(editor.selectTpChannels().has_value());
  EXPECT_EQ(selectedRows(editor.channels), std::vector<int>{1});
  EXPECT_EQ(editor.channels.top, 1);
  EXPECT_EQ(editor.page, ChannelEditor::Page::Channels);

  editor.showPage(ChannelEditor::Page::Transponders);
  // Row 1 is transponder 2, which has no channels. The earlier selection of B is dropped before
  // the message is returned.
  editor.transponders.selectOnly(1);
  const MaybeMessage message = editor.selectTpChannels();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->text, "No channels found.");
  EXPECT_TRUE(selectedRows(editor.channels).empty()) << "the selection is cleared";
  EXPECT_EQ(editor.page, ChannelEditor::Page::Transponders);
}

TEST(TransponderView, JumpToChannelOnlyFromChannelRows) {
  ChannelEditor editor = threeTransponders();
  editor.expandAll();
  // After expandAll, rows 0, 1, 2 and 5 are transponder 1 and its spacer, heading and count row.
  // Each one gets the same refusal.
  for (int row : {0, 1, 2, 5}) {  // transponder, spacer, heading, count
    editor.transponders.selectOnly(row);
    const MaybeMessage message = editor.jumpToChannel();
    ASSERT_TRUE(message.has_value()) << row;
    EXPECT_EQ(message->text, "Invalid jump, you can only jump to channels !");
  }

  editor.transponders.selectOnly(4);  // channel C, position 4
  EXPECT_FALSE(editor.jumpToChannel().has_value());
  EXPECT_EQ(selectedRows(editor.channels), std::vector<int>{3});
  EXPECT_EQ(editor.page, ChannelEditor::Page::Channels);

  // The empty slot and the cleared channel both carry tag 0: the last wins.
  const int slot = static_cast<int>(editor.transponders.rows.size()) - 3;
  // Transponder 255's block is the last one and ends in "TSHccN", so size - 3 is its first copy:
  // the empty slot at position 3. The jump still selects index 4, the cleared D.
  ASSERT_EQ(editor.transponders.rows[slot].tag, 0u);
  editor.transponders.selectOnly(slot);
  editor.jumpToChannel();
  EXPECT_EQ(selectedRows(editor.channels), std::vector<int>{4});
}

TEST(TransponderView, JumpToTransponderAndViewFamilyChannels) {
  // The transponder list starts with 1, 2 and 3 at rows 0 to 2, which is why jumping from B (on 3)
  // lands on row 2.
  std::vector<Ch> list = {{"A", 1}, {"B", 3}, {"LOST", 9}};
  ChannelEditor editor = editorWith(list);
  editor.channels.selectOnly(1);
  EXPECT_FALSE(editor.jumpToTransponder().has_value());
  EXPECT_EQ(editor.page, ChannelEditor::Page::Transponders);
  EXPECT_EQ(editor.transponders.current, 2);
  EXPECT_EQ(selectedRows(editor.transponders), std::vector<int>{2});

  editor.showPage(ChannelEditor::Page::Channels);
  editor.channels.selectOnly(2);  // transponder 9 does not exist
  const int before = editor.transponders.current;
  // A channel whose transponder has no row gets no message, and neither the page nor the
  // transponder focus changes.
  EXPECT_FALSE(editor.jumpToTransponder().has_value());
  EXPECT_EQ(editor.page, ChannelEditor::Page::Channels);
  EXPECT_EQ(editor.transponders.current, before);

  editor.channels.selectOnly(0);
  // Channel A is the only one on transponder 1, so the unfolded block holds a single copy. A
  // second call leaves it unfolded rather than toggling it.
  editor.viewFamilyChannels();
  EXPECT_EQ(editor.page, ChannelEditor::Page::Transponders);
  EXPECT_EQ(shape(editor.transponders), "TSHcNTTT");
  EXPECT_EQ(editor.transponders.current, 0);
  editor.channels.selectOnly(0);
  editor.viewFamilyChannels();  // already unfolded: stays so
  EXPECT_EQ(shape(editor.transponders), "TSHcNTTT");

  select(editor.channels, {0, 1});
  // Both channel jumps need exactly one channel selected; with two, the jump returns a message
  // instead.
  EXPECT_FALSE(editor.channelJumpsEnabled());
  EXPECT_EQ(editor.jumpToTransponder()->text, "Invalid operation");
}

TEST(TransponderView, PopupEnablingFollowsTheCurrentRow) {
  ChannelEditor editor = threeTransponders();
  // Before any row is made current, all three entries are off.
  TransponderMenuState menu = editor.transponderMenu();
  EXPECT_FALSE(menu.jumpToChannel || menu.selectTpChannels || menu.viewTpChannels);

  // A folded transponder row enables select and view but not the jump, and the caption offers to
  // view.
  editor.transponders.selectOnly(3);  // the last row
  menu = editor.transponderMenu();
  EXPECT_TRUE(menu.selectTpChannels && menu.viewTpChannels);
  EXPECT_FALSE(menu.jumpToChannel);
  EXPECT_EQ(menu.viewTpCaption, "View TP channels");

  editor.transponders.selectOnly(0);
  editor.viewTpChannels();
  // Once transponder 1 is unfolded, row 3 is a channel copy, and the enabling reverses.
  editor.transponders.selectOnly(3);  // a channel copy
  menu = editor.transponderMenu();
  EXPECT_TRUE(menu.jumpToChannel);
  EXPECT_FALSE(menu.selectTpChannels || menu.viewTpChannels);
  editor.transponders.selectOnly(1);  // the spacer
  EXPECT_FALSE(editor.transponderMenu().jumpToChannel);

  // The flag chooses "Hide" when true and "View" when false.
  EXPECT_EQ(controlPanelEntry(true), "Hide control panel");
  EXPECT_EQ(controlPanelEntry(false), "View control panel");
  EXPECT_EQ(editPanelEntry(false), "View edit panel");
}

TEST(TransponderDrawing, CodesWithoutATableEntryAndTheTuningFlags) {
  // Codes found in the table give their value (2 gives 27500, 0 gives 1/2). Codes that are not
  // found are shown as hex with a '?': 20 becomes " 0x14 ?" and 7 becomes "07?".
  EXPECT_EQ(symbolRateText(2), "27500");
  EXPECT_EQ(symbolRateText(15), "0");
  EXPECT_EQ(symbolRateText(20), " 0x14 ?");
  EXPECT_EQ(fecText(0), "1/2");
  EXPECT_EQ(fecText(5), "8/9");
  EXPECT_EQ(fecText(7), "07?");
  EXPECT_EQ(tuningFlagsText(0x13), " On/Up    H  Ku  LNB-1  13");
  EXPECT_EQ(tuningFlagsText(0x0C), "Off/Down  V  C  LNB-2");
}

// The demo receiver's firmware, as a firmware read stores it.
TEST(DemoFirmware, LoadsAndItsTransponderGroupsAddUp) {
  // The demo flash image is 2 MiB and is read in decimal number mode. Every check after this needs
  // it to load.
  const ChannelTables tables =
      loadChannelTables(DemoImage::flashImage(0, 2 * 1024 * 1024), NumberMode::Decimal);
  ASSERT_TRUE(tables.ok()) << tables.error;
  ChannelEditor editor;
  editor.load(tables);
  editor.channels.pageRows = editor.transponders.pageRows = 10;
  ASSERT_EQ(editor.channels.size(), 34);

  editor.expandAll();
  int listed = 0;
  for (const ListRow& row : editor.transponders.rows)
    if (row.tag == kCountRowTag) listed += std::stoi(row.text);
  EXPECT_EQ(listed, 34) << "every channel under exactly one transponder";

  editor.channels.selectOnly(4);  // "Radio Alpha"
  editor.selectCategory();
  // The starting row 4 is itself among the six rows selected.
  EXPECT_EQ(selectedRows(editor.channels), (std::vector<int>{4, 8, 9, 20, 26, 29}));
  editor.searchText = "kino";
  // The search term is lower case, yet it matches "Kino Klassik", so at least here the search does
  // not care about case.
  editor.search();
  ASSERT_EQ(editor.searchResults.size(), 2u);
  EXPECT_EQ(editor.searchResults[0].text, "Kino Klassik     (13)");
}

}  // namespace quorix
