// SPDX-License-Identifier: GPL-2.0-or-later
// The document an editor works on, without a window: a list edited and
// written reads back from the file as it was shown, the history steps the
// list back and forth and knows when the list matches the held file, and
// refused edits, imports and writes change nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ChannelDocument.h"
#include "LineFields.h"
#include "OutcomeAssertions.h"
#include "TestImages.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with it.
struct ScratchDir {
  ScratchDir() {
    path = fs::temp_directory_path() /
           ("channel_document_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

ChannelFields named(std::string name, std::uint8_t tp = 1, std::uint16_t sid = 1) {
  ChannelFields c;
  c.name = std::move(name);
  c.tpIndex = tp;
  c.sid = sid;
  return c;
}

// Three transponders of their own frequencies.
std::vector<TransponderFields> threeTransponders() {
  std::vector<TransponderFields> transponders(3);
  for (std::uint32_t i = 0; i < 3; ++i) transponders[i].frequency = 1100000 + 100000 * i;
  return transponders;
}

// Four channels (SIDs 10 to 40) and two empty slots on three transponders.
std::vector<std::uint8_t> sixSlotImage() {
  TestImage image;
  image.transponders(0x10000, threeTransponders())
      .channels(0x20000, {named("ALPHA", 1, 10), named("BRAVO", 2, 20), named("CHARLIE", 3, 30),
                          named("DELTA", 1, 40), named("", 255), named("", 255)});
  return image.bytes;
}

std::vector<std::string> lines(const RowList& list) {
  std::vector<std::string> out;
  for (const ListRow& row : list.rows) out.push_back(row.text);
  return out;
}

void selectOnly(ChannelEditor& editor, int row) { editor.channels.selectOnly(row); }

// A document on the six-slot image, written to a file of the scratch folder.
struct Opened {
  ScratchDir dir;
  std::string image = dir.file("firmware.bin");
  ChannelDocument document{NumberMode::Decimal};

  Opened() {
    writeBytes(image, sixSlotImage());
    const TableLoadReport report = document.load(image);
    EXPECT_TRUE(report.ok()) << report.error;
  }
  ChannelEditor& editor() { return document.editor(); }
};

}  // namespace

// What the list shows after each kind of change is what the written file
// lists when loaded again: the rows in order, the gap they left as empty slots.
TEST(ChannelDocument, AWrittenListReadsBackFromTheFileAsItWasShown) {
  struct Case {
    const char* name;
    std::function<void(Opened&)> change;
  };
  ChannelEdit rename;
  rename.name = "ECHO";
  rename.tpIndex = 2;
  const std::vector<Case> cases = {
      {"delete",
       [](Opened& o) {
         selectOnly(o.editor(), 1);
         o.editor().deleteSelected();
       }},
      {"move by drag",
       [](Opened& o) {
         o.editor().advancedDragDrop = false;
         selectOnly(o.editor(), 0);
         o.editor().drop(DropTarget::onRow(3));
       }},
      {"edit",
       [&rename](Opened& o) {
         selectOnly(o.editor(), 2);
         ASSERT_FALSE(o.document.editCurrentChannel(rename));
       }},
      {"import", [](Opened& o) { ASSERT_TRUE(Succeeded(o.document.importChannelsCsv(
                                     "item,name,favorite\n4,ZULU,1\n"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o;
    const std::vector<ListRow> before = o.editor().channels.rows;
    c.change(o);
    o.document.note(c.name, before);
    ASSERT_TRUE(o.document.hasUnwrittenChanges());
    const std::vector<std::string> shown = lines(o.editor().channels);

    const std::string out = o.dir.file("edited.bin");
    const Outcome<WriteReport> written = o.document.write(out);
    ASSERT_TRUE(Succeeded(written));
    EXPECT_GT(written->changedRecords, 0);
    EXPECT_FALSE(o.document.hasUnwrittenChanges());
    EXPECT_EQ(o.document.heldFile(), out);
    EXPECT_EQ(o.document.loadedFile(), o.image);

    ChannelDocument again(NumberMode::Decimal);
    ASSERT_TRUE(again.load(out).ok());
    std::vector<std::string> read = lines(again.editor().channels);
    ASSERT_GE(read.size(), shown.size());
    for (std::size_t i = shown.size(); i < read.size(); ++i)
      EXPECT_EQ(read[i], kClearedChannelLine) << "row " << i + 1;
    read.resize(shown.size());
    EXPECT_EQ(read, shown);

    // Undone, the list writes the loaded image again, byte for byte.
    o.document.undo();
    const Outcome<WrittenImage> undone = o.document.writtenImage();
    ASSERT_TRUE(Succeeded(undone));
    EXPECT_TRUE(undone->image == readBytes(o.image));
  }
}

// The history knows whether the list is what the held file holds, however
// the user steps through it.
TEST(ChannelDocument, UnwrittenChangesFollowTheHistory) {
  Opened o;
  ChannelDocument& d = o.document;
  EXPECT_FALSE(d.hasUnwrittenChanges());
  EXPECT_FALSE(d.canUndo());

  auto deleteFirst = [&] {
    const std::vector<ListRow> before = o.editor().channels.rows;
    selectOnly(o.editor(), 0);
    o.editor().deleteSelected();
    return d.note("Delete", before);
  };
  ASSERT_TRUE(deleteFirst());
  EXPECT_EQ(d.undoText(), "Delete");
  EXPECT_TRUE(d.hasUnwrittenChanges());
  ASSERT_TRUE(Succeeded(d.write(o.dir.file("one.bin"))));
  EXPECT_FALSE(d.hasUnwrittenChanges());

  d.undo();  // back to the loaded list, which the held file no longer holds
  EXPECT_TRUE(d.hasUnwrittenChanges());
  EXPECT_EQ(d.redoText(), "Delete");
  d.redo();
  EXPECT_FALSE(d.hasUnwrittenChanges());

  // A new step after an undo drops the undone one, and with it the point
  // that matched the file: no way back leads there any more.
  d.undo();
  const std::vector<ListRow> before = o.editor().channels.rows;
  selectOnly(o.editor(), 3);
  o.editor().clear();
  ASSERT_TRUE(d.note("Clear", before));
  EXPECT_FALSE(d.canRedo());
  d.undo();
  EXPECT_TRUE(d.hasUnwrittenChanges());
  d.redo();
  EXPECT_TRUE(d.hasUnwrittenChanges());

  // A command that changed nothing is no step; a load forgets them all.
  EXPECT_FALSE(d.note("Nothing", o.editor().channels.rows));
  EXPECT_EQ(d.undoText(), "Clear");
  ASSERT_TRUE(d.load(o.image).ok());
  EXPECT_FALSE(d.canUndo() || d.canRedo() || d.hasUnwrittenChanges());
}

TEST(ChannelDocument, RefusedEditsImportsAndWritesChangeNothing) {
  Opened o;
  ChannelDocument& d = o.document;
  const std::vector<std::string> loaded = lines(o.editor().channels);

  ChannelEdit rename;
  rename.name = "ECHO";
  o.editor().channels.deselectAll();
  EXPECT_TRUE(d.editCurrentChannel(rename));  // nothing selected
  ChannelEdit badTp;
  badTp.tpIndex = 9;
  selectOnly(o.editor(), 0);
  const std::optional<EditRefusal> refusal = d.editCurrentChannel(badTp);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, "TP (index)");
  EXPECT_TRUE(Refused(d.importChannelsCsv("item,name\n2,BRAVO\n99,NOBODY\n")));
  EXPECT_EQ(lines(o.editor().channels), loaded);
  EXPECT_FALSE(d.canUndo() || d.hasUnwrittenChanges());

  // A write that fails keeps the changes unwritten and the file held.
  ASSERT_FALSE(d.editCurrentChannel(rename));
  EXPECT_EQ(d.undoText(), "Edit");
  EXPECT_TRUE(Refused(d.write(o.dir.file("no/such/folder/edited.bin"))));
  EXPECT_TRUE(d.hasUnwrittenChanges());
  EXPECT_EQ(d.heldFile(), o.image);
}

// A file without both tables, or one that cannot be read, lists nothing and
// writes nothing.
TEST(ChannelDocument, AnImageWithoutTablesIsNeverWritten) {
  ScratchDir dir;
  TestImage onlyTransponders;
  onlyTransponders.transponders(0x10000, {TransponderFields{}});
  writeBytes(dir.file("half.bin"), onlyTransponders.bytes);
  for (const std::string& path : {dir.file("half.bin"), dir.file("missing.bin")}) {
    SCOPED_TRACE(path);
    ChannelDocument d(NumberMode::Decimal);
    (void)d.load(path);
    EXPECT_EQ(d.editor().channels.size(), 0);
    EXPECT_TRUE(Refused(d.write(dir.file("out.bin"))));
    EXPECT_FALSE(fs::exists(dir.file("out.bin")));
  }
  ChannelDocument unread(NumberMode::Decimal);
  (void)unread.load(dir.file("missing.bin"));
  EXPECT_NE(unread.writeProblem().find("missing.bin"), std::string::npos) << unread.writeProblem();
}

std::vector<std::string> channelNames(const RowList& list) {
  std::vector<std::string> out;
  for (const ListRow& row : list.rows)
    out.push_back(holdsChannel(row.text) ? std::string(withoutBlanks(channelNameField(row.text)))
                                         : "-");
  return out;
}

// A new channel goes after the focused one (the list keeps its length while
// an empty slot at its end can give way), or into the first empty slot; it
// is written back where it stands, and undo gives the image back.
TEST(ChannelDocument, AddedChannelsTakeTheirPlaceAndAnEmptySlot) {
  using Names = std::vector<std::string>;
  Opened o;
  ChannelDocument& d = o.document;
  o.editor().channels.selectOnly(1);
  ASSERT_FALSE(d.addChannel());
  EXPECT_EQ(channelNames(o.editor().channels),
            (Names{"ALPHA", "BRAVO", "New channel", "CHARLIE", "DELTA", "-"}));
  EXPECT_EQ(o.editor().channels.current, 2);
  EXPECT_EQ(o.editor().channels.selectedCount(), 1);
  EXPECT_EQ(d.undoText(), "Add channel");
  ASSERT_TRUE(Succeeded(d.write(o.dir.file("added.bin"))));
  ChannelDocument again(NumberMode::Decimal);
  ASSERT_TRUE(again.load(o.dir.file("added.bin")).ok());
  EXPECT_EQ(lines(again.editor().channels), lines(o.editor().channels));
  d.undo();
  ASSERT_TRUE(Succeeded(d.writtenImage()));
  EXPECT_TRUE(d.writtenImage()->image == readBytes(o.image));

  o.editor().channels.deselectAll();
  o.editor().channels.current = -1;
  ASSERT_FALSE(d.addChannel());
  EXPECT_EQ(channelNames(o.editor().channels),
            (Names{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "New channel", "-"}));

  // Once the table is full, one more is listed but refused at the write,
  // which names it: nothing is dropped without a word.
  ASSERT_FALSE(d.addChannel());
  ASSERT_FALSE(d.addChannel());
  EXPECT_EQ(o.editor().channels.size(), 7);
  const Outcome<WrittenImage> full = d.writtenImage();
  ASSERT_TRUE(Refused(full));
  EXPECT_NE(full.message().find("would fall past its end"), std::string::npos) << full.message();
}

// Another list gives the order: matched by SID and transponder frequency
// (so a renamed channel is found), else by name; what it holds and this list
// does not is named.
TEST(ChannelDocument, AReferenceListGivesTheOrder) {
  using Names = std::vector<std::string>;
  Opened o;
  // CHARLIE renamed, found by SID and frequency; DELTA and ALPHA by name
  // (case does not count); XRAY has BRAVO's SID on another transponder.
  TestImage reference;
  reference.transponders(0x10000, threeTransponders())
      .channels(0x20000, {named("Charlie Neu", 3, 30), named("XRAY", 1, 20), named("DELTA", 1, 98),
                          named("alpha", 2, 99), named("", 255)});
  writeBytes(o.dir.file("reference.bin"), reference.bytes);

  const Outcome<std::vector<std::string>> unmatched =
      o.document.applyOrderFrom(o.dir.file("reference.bin"));
  ASSERT_TRUE(Succeeded(unmatched));
  EXPECT_EQ(*unmatched, (Names{"XRAY"}));
  EXPECT_EQ(channelNames(o.editor().channels),
            (Names{"CHARLIE", "DELTA", "ALPHA", "BRAVO", "-", "-"}));
  EXPECT_EQ(o.document.undoText(), "Apply order");
  o.document.undo();
  EXPECT_EQ(channelNames(o.editor().channels),
            (Names{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "-", "-"}));
  EXPECT_TRUE(Refused(o.document.applyOrderFrom(o.dir.file("missing.bin"))));
}

}  // namespace quorix
