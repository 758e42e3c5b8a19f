// SPDX-License-Identifier: GPL-2.0-or-later
// Putting the channel list in another order: moving the selection up, down
// or to a position, and sorting the list or a selection; the new order is
// the record order written back, and undo gives the image back.
#include <gtest/gtest.h>

#include <functional>

#include "ChannelDocument.h"
#include "EditorFixtures.h"
#include "OutcomeAssertions.h"
#include "TestImages.h"

namespace quorix {

namespace {

using Names = std::vector<std::string>;

}  // namespace

TEST(ChannelOrder, MovesTakeTheSelectionAlong) {
  struct Case {
    const char* what;
    std::initializer_list<int> selected;
    std::function<void(ChannelEditor&)> command;
    Names names;
    std::vector<int> selectedAfter;
  };
  const Case cases[] = {
      {"up", {1, 2}, &ChannelEditor::moveSelectedUp, {"C2", "C3", "C1", "C4", "C5", "C6"}, {0, 1}},
      {"up, the first row stays", {0, 2}, &ChannelEditor::moveSelectedUp,
       {"C1", "C3", "C2", "C4", "C5", "C6"}, {0, 1}},
      {"down, the last row stays", {3, 5}, &ChannelEditor::moveSelectedDown,
       {"C1", "C2", "C3", "C5", "C4", "C6"}, {4, 5}},
      {"to position 1", {3, 4}, [](ChannelEditor& e) { e.moveSelectedTo(1); },
       {"C4", "C5", "C1", "C2", "C3", "C6"}, {0, 1}},
      {"to a position past the end", {0, 2}, [](ChannelEditor& e) { e.moveSelectedTo(99); },
       {"C2", "C4", "C5", "C6", "C1", "C3"}, {4, 5}},
      {"to a position counted without the moved rows", {0}, [](ChannelEditor& e) { e.moveSelectedTo(3); },
       {"C2", "C3", "C1", "C4", "C5", "C6"}, {2}},
      {"nothing selected", {}, [](ChannelEditor& e) { e.moveSelectedTo(1); },
       {"C1", "C2", "C3", "C4", "C5", "C6"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelEditor editor = editorWith(namedChannels(6));
    select(editor.channels, c.selected);
    if (c.selected.size() > 0) editor.channels.current = *c.selected.begin();
    c.command(editor);
    EXPECT_EQ(names(editor.channels), c.names);
    EXPECT_EQ(selectedRows(editor.channels), c.selectedAfter);
    if (!c.selectedAfter.empty()) {
      EXPECT_EQ(editor.channels.current, c.selectedAfter.front());
    }
  }
}

TEST(ChannelOrder, SortsByEachKeyAndKeepsEmptySlotsBehind) {
  std::vector<Ch> list = {{"delta", 3}, {"Alpha", 2}, {"", 255}, {"charlie", 1}, {"Bravo", 2}};
  list[0].sid = 40, list[1].sid = 7, list[3].sid = 300, list[4].sid = 7;
  list[1].flags = 0x06, list[3].flags = 0x06;  // favourites
  using Key = ChannelEditor::SortKey;
  const struct {
    Key key;
    Names names;
  } cases[] = {
      {Key::Name, {"Alpha", "Bravo", "charlie", "delta", "-"}},
      {Key::Sid, {"Alpha", "Bravo", "delta", "charlie", "-"}},  // 7, 7, 40, 300
      {Key::Transponder, {"charlie", "Alpha", "Bravo", "delta", "-"}},
      {Key::Favourite, {"Alpha", "charlie", "delta", "Bravo", "-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    ChannelEditor editor = editorWith(list);
    editor.channels.selectOnly(1);  // one selected row sorts the whole list
    editor.sortChannels(c.key);
    EXPECT_EQ(names(editor.channels), c.names);
    EXPECT_EQ(names(editor.channels)[editor.channels.current], "Alpha");
  }
  // A selection sorts among its own places only.
  ChannelEditor editor = editorWith(list);
  select(editor.channels, {0, 1, 4});
  editor.sortChannels(Key::Name);
  EXPECT_EQ(names(editor.channels), (Names{"Alpha", "Bravo", "-", "charlie", "delta"}));
}

// Written back, the receiver gets the records in the new order; only the
// channel table differs from the image, and undo gives the image back.
TEST(ChannelOrder, TheNewOrderIsTheRecordOrderWrittenBack) {
  TestImage image;
  for (std::size_t i = 0; i < image.bytes.size(); ++i)
    image.bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
  std::vector<ChannelFields> channels;
  for (const char* name : {"ZULU", "ECHO", "ALPHA", "MIKE"}) {
    ChannelFields c;
    c.name = name;
    channels.push_back(c);
  }
  image.transponders(0x10000, {TransponderFields{}}).channels(0x20000, channels);
  ChannelDocument document(NumberMode::Decimal);
  ChannelImage loaded(image.bytes, NumberMode::Decimal);
  ChannelEditor& editor = document.editor();
  editor.load(loaded.load());
  // The document reads files; this one holds the image in memory instead.
  const auto written = [&](const std::vector<ListRow>& rows) {
    const Outcome<WrittenImage> result = loaded.writeBack(rows);
    EXPECT_TRUE(Succeeded(result));
    return result ? result->image : std::vector<std::uint8_t>{};
  };

  const std::vector<ListRow> before = editor.channels.rows;
  editor.channels.selectOnly(0);
  editor.sortChannels(ChannelEditor::SortKey::Name);
  ASSERT_TRUE(document.note("Sort", before));
  const std::vector<std::uint8_t> sorted = written(editor.channels.rows);
  ChannelEditor again;
  again.load(loadChannelTables(sorted, NumberMode::Decimal));
  EXPECT_EQ(names(again.channels), (Names{"ALPHA", "ECHO", "MIKE", "ZULU"}));
  const std::size_t tableStart = 0x20044, tableEnd = tableStart + 4 * kChannelRecordSize;
  for (std::size_t i = 0; i < sorted.size(); ++i)
    if (i < tableStart || i >= tableEnd) {
      ASSERT_EQ(sorted[i], image.bytes[i]) << "byte " << i;
    }

  document.undo();
  EXPECT_TRUE(written(editor.channels.rows) == image.bytes);
}

}  // namespace quorix
