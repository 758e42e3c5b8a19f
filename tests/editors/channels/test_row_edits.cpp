// SPDX-License-Identifier: GPL-2.0-or-later
// What the commands report about the rows they changed: the views redraw
// only those, so a row left out of a report would stay wrong on the screen
// and a needless one would cost a redraw.
#include <gtest/gtest.h>

#include <functional>

#include "ChannelEditor.h"
#include "EditorFixtures.h"
#include "ListChange.h"

namespace quorix {

void PrintTo(const RowEdit& edit, std::ostream* out) {
  const char* kinds[] = {"Changed", "Inserted", "Removed", "Reset"};
  *out << kinds[static_cast<int>(edit.kind)] << "(" << edit.first << ", " << edit.count << ")";
}

namespace {

using Edits = std::vector<RowEdit>;
using Kind = RowEdit::Kind;

// Replays `edits` on the rows of `before` as a view would and checks that
// they lead to `after`: the count matches, and every row the edits did not
// name still holds the content it had. Returns the problem, empty when none.
std::string replayProblem(const std::vector<ListRow>& before, const Edits& edits,
                          const std::vector<ListRow>& after) {
  constexpr int kNamed = -1;
  std::vector<int> shown(before.size());  // where each shown row came from, or kNamed
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<int>(i);
  for (const RowEdit& edit : edits) {
    const int size = static_cast<int>(shown.size());
    const bool inside =
        edit.count > 0 && edit.first >= 0 &&
        edit.first + edit.count <= size + (edit.kind == Kind::Inserted ? edit.count : 0);
    if (!inside && edit.kind != Kind::Reset) return "an edit outside the list";
    switch (edit.kind) {
      case Kind::Changed: std::fill_n(shown.begin() + edit.first, edit.count, kNamed); break;
      case Kind::Inserted: shown.insert(shown.begin() + edit.first, edit.count, kNamed); break;
      case Kind::Removed:
        shown.erase(shown.begin() + edit.first, shown.begin() + edit.first + edit.count);
        break;
      case Kind::Reset: shown.assign(static_cast<std::size_t>(edit.count), kNamed); break;
    }
  }
  if (shown.size() != after.size()) return "the row count differs";
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != kNamed && !before[static_cast<std::size_t>(shown[i])].sameContent(after[i]))
      return "row " + std::to_string(i) + " changed unreported";
  return {};
}

struct Command {
  const char* name;
  std::function<void(ChannelEditor&)> run;
};

// Channels C1..C8 with row 5 an empty slot, on transponders 1 and 2.
ChannelEditor sampleEditor() {
  std::vector<Ch> list = namedChannels(8);
  list[5] = Ch{"", 255};
  list[6].tp = 2;
  ChannelEditor editor = editorWith(list);
  editor.channels.takeEdits();
  editor.transponders.takeEdits();
  return editor;
}

void selectAndCopy(ChannelEditor& editor, std::initializer_list<int> rows) {
  select(editor.channels, rows);
  editor.copy();
}

// Runs each command on a fresh sample and replays what it reported about
// `list` against what it did.
template <std::size_t N>
void expectEveryChangeReported(const Command (&commands)[N], RowList ChannelEditor::*list) {
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    ChannelEditor editor = sampleEditor();
    const std::vector<ListRow> before = (editor.*list).rows;
    command.run(editor);
    EXPECT_EQ(replayProblem(before, (editor.*list).takeEdits(), (editor.*list).rows), "");
  }
}

}  // namespace

TEST(RowEdits, EveryCommandReportsEachRowItChanged) {
  const Command commands[] = {
      {"cut",
       [](ChannelEditor& e) {
         select(e.channels, {1, 2, 6}), e.cut();
       }},
      {"delete",
       [](ChannelEditor& e) {
         select(e.channels, {0, 7}), e.deleteSelected();
       }},
      {"paste",
       [](ChannelEditor& e) {
         selectAndCopy(e, {0, 3}), e.channels.current = 2, e.paste();
       }},
      {"paste after", [](ChannelEditor& e) { selectAndCopy(e, {4}), e.pasteAfter(); }},
      {"clear",
       [](ChannelEditor& e) {
         select(e.channels, {1, 2, 5, 7}), e.clear();
       }},
      {"clear all", [](ChannelEditor& e) { e.clearAllChannels({}); }},
      {"replace",
       [](ChannelEditor& e) {
         selectAndCopy(e, {0, 1, 2}), e.channels.current = 4, (void)e.replace();
       }},
      {"replace past the end",
       [](ChannelEditor& e) {
         selectAndCopy(e, {0, 1, 2}), e.channels.current = 6, (void)e.replace();
       }},
      {"swap by drop",
       [](ChannelEditor& e) { e.channels.selectOnly(1), e.drop(DropTarget::onRow(6)); }},
      {"move by drop",
       [](ChannelEditor& e) {
         e.advancedDragDrop = false, e.channels.selectOnly(1), e.drop(DropTarget::onRow(6));
       }},
      {"move onto an empty slot",
       [](ChannelEditor& e) {
         e.advancedDragDrop = false, e.channels.selectOnly(7), e.drop(DropTarget::onRow(5));
       }},
      {"drop below the last row",
       [](ChannelEditor& e) { e.channels.selectOnly(2), e.drop(DropTarget::belowLastRow()); }},
      {"drop of several rows",
       [](ChannelEditor& e) {
         select(e.channels, {0, 3}), e.channels.current = 6, e.drop(DropTarget::onRow(6));
       }},
      {"select all", [](ChannelEditor& e) { (void)e.selectAll({}); }},
      {"search", [](ChannelEditor& e) { e.searchText = "C3", e.search(); }},
  };
  expectEveryChangeReported(commands, &ChannelEditor::channels);
}

TEST(RowEdits, TransponderCommandsReportTheRowsTheyUnfoldAndFold) {
  const Command commands[] = {
      {"view TP channels",
       [](ChannelEditor& e) { e.transponders.selectOnly(0), (void)e.viewTpChannels(); }},
      {"hide TP channels",
       [](ChannelEditor& e) {
         e.transponders.selectOnly(1), (void)e.viewTpChannels();
         e.transponders.selectOnly(1), (void)e.viewTpChannels();
       }},
      {"expand all", [](ChannelEditor& e) { e.expandAll(); }},
      {"collapse all", [](ChannelEditor& e) { e.expandAll(), e.collapseAll(); }},
      {"expand twice", [](ChannelEditor& e) { e.expandAll(), e.expandAll(); }},
  };
  expectEveryChangeReported(commands, &ChannelEditor::transponders);
}

// The reports name the rows and nothing more: a view redraws one row for a
// one-row change and resets only for a new list.
TEST(RowEdits, ReportsNameExactlyTheRowsThatChanged) {
  ChannelEditor editor = sampleEditor();
  select(editor.channels, {2, 3, 7});
  editor.clear();
  EXPECT_EQ(editor.channels.takeEdits(), (Edits{{Kind::Changed, 2, 2}, {Kind::Changed, 7, 1}}));
  // Clearing what is already cleared changes nothing.
  select(editor.channels, {2, 3});
  editor.clear();
  EXPECT_EQ(editor.channels.takeEdits(), Edits{});

  select(editor.channels, {1, 4, 6});
  editor.cut();
  // From the last run to the first, so each place holds when applied in order.
  EXPECT_EQ(editor.channels.takeEdits(),
            (Edits{{Kind::Removed, 6, 1}, {Kind::Removed, 4, 1}, {Kind::Removed, 1, 1}}));
  editor.channels.current = 0;
  editor.paste();
  EXPECT_EQ(editor.channels.takeEdits(), (Edits{{Kind::Inserted, 0, 3}}));

  editor.channels.selectOnly(1);
  editor.drop(DropTarget::onRow(3));
  EXPECT_EQ(editor.channels.takeEdits(), (Edits{{Kind::Changed, 1, 1}, {Kind::Changed, 3, 1}}));

  editor.transponders.selectOnly(1);
  ASSERT_FALSE(editor.viewTpChannels());
  // Spacer, heading, the one channel on transponder 2 and the count row.
  EXPECT_EQ(editor.transponders.takeEdits(), (Edits{{Kind::Inserted, 2, 4}}));

  editor.load(ChannelTables{});
  EXPECT_EQ(editor.channels.takeEdits(), (Edits{{Kind::Reset, 0, 0}}));
}

TEST(RowEdits, UndoAndRedoOfAnEditReportTheOneRow) {
  ChannelEditor editor = sampleEditor();
  const std::vector<ListRow> before = editor.channels.rows;
  select(editor.channels, {4});
  editor.clear();
  const ListChange change = listChange(before, editor.channels.rows);
  editor.channels.takeEdits();

  undoChange(editor.channels, change);
  EXPECT_EQ(editor.channels.takeEdits(), (Edits{{Kind::Changed, 4, 1}}));
  redoChange(editor.channels, change);
  EXPECT_EQ(editor.channels.takeEdits(), (Edits{{Kind::Changed, 4, 1}}));

  // A change of the row count: the common part is changed, the rest removed.
  select(editor.channels, {1, 2});
  const std::vector<ListRow> full = editor.channels.rows;
  editor.deleteSelected();
  const ListChange deletion = listChange(full, editor.channels.rows);
  editor.channels.takeEdits();
  undoChange(editor.channels, deletion);
  EXPECT_EQ(editor.channels.takeEdits(), (Edits{{Kind::Inserted, 1, 2}}));
}

}  // namespace quorix
