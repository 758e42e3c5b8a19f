// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the edited channel list back into the image: an unchanged list
// gives the image back byte for byte, every command changes exactly the
// records it touches, undo restores the image, and a list that no longer
// fits its table is refused.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ChannelEditor.h"
#include "ChannelWriteBack.h"
#include "DemoImage.h"
#include "FullTablesImage.h"
#include "LineFields.h"
#include "ListChange.h"
#include "OutcomeAssertions.h"
#include "TestImages.h"

namespace quorix {

namespace {

// The test images put the channel table at 0x20000 and its first 30-byte record 0x44 bytes further
// on, so slot n starts at kFirstRecord + 30 * n; slot 3, for example, starts at 0x2009E.
constexpr std::uint32_t kFirstRecord = 0x20044;

// Sets only the name, flags and TP index; every other field keeps its ChannelFields default. Most
// tests here use TP 255 for an empty slot.
ChannelFields channel(std::string name, std::uint8_t flags, std::uint8_t tp) {
  ChannelFields c;
  c.name = std::move(name);
  c.flags = flags;
  c.tpIndex = tp;
  return c;
}

// Records holding what their lines cannot show: bytes after a name's zero,
// characters shown as blanks, leading blanks, flag bits 3 to 7, and empty
// slots with leftovers in them. The bytes around the tables are a pattern,
// so that a stray write shows.
std::vector<std::uint8_t> hiddenBytesImage() {
  TestImage image;
  // Byte i holds (i * 7 + 3) modulo 256, so byte 0 is 3, byte 1 is 10 and byte 37 is 6. A byte
  // that gets a value it did not have shows up as a difference.
  for (std::size_t i = 0; i < image.bytes.size(); ++i)
    image.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  ChannelFields radio = channel("  GAMMA", 0x00, 1);
  radio.vpid = 0xFFFF, radio.apid = 0x200;
  // TP 255 makes this an empty slot, but its name bytes, the 0x80 flag bit and SID 7 are leftovers
  // that a rewrite must keep.
  ChannelFields leftover = channel(std::string("OLD\0\x01", 5), 0x80, 255);
  leftover.sid = 7;
  ChannelFields delta = channel("DELTA", 0x04, 3);
  delta.vecm = 0x1FFE, delta.aecm = 0x1FFF;
  // Gives three transponders and eight channel slots: 0 ALPHA, 1 BETA, 2 GAMMA, 3 the leftover, 4
  // DELTA, 5 empty, 6 EPSILON, 7 empty. Later tests rely on these slot numbers.
  image.transponders(0x10000, {TransponderFields{}, TransponderFields{}, TransponderFields{}})
      .channels(0x20000, {channel(std::string("ALPHA\0xyz", 9), 0xF4, 1),
                          channel("\x01"
                                  "BETA;X",
                                  0x0A, 2),
                          radio, leftover, delta, channel("", 0x00, 255),
                          channel("EPSILON", 0x06, 2), channel("", 0x00, 255)});
  return image.bytes;
}

// The image is declared before the editor, so it is built first and loaded() can fill the editor
// from it.
struct Loaded {
  ChannelImage image;
  ChannelEditor editor;
};

Loaded loaded(std::vector<std::uint8_t> bytes, NumberMode mode = NumberMode::Decimal) {
  Loaded l{ChannelImage(std::move(bytes), mode), {}};
  l.editor.load(l.image.load());
  return l;
}

// Writes the editor's current rows. A refusal is recorded as a non-fatal failure and gives an
// empty vector, so a later comparison fails instead of reading a missing value.
std::vector<std::uint8_t> written(const Loaded& l) {
  const Outcome<WrittenImage> result = l.image.writeBack(l.editor.channels.rows);
  EXPECT_TRUE(Succeeded(result));
  return result ? result->image : std::vector<std::uint8_t>{};
}

// The transponder table sits at 0x10000 and holds 12-byte records from 0x44 on. Byte 8 of each
// record is that transponder's channel count.
constexpr std::uint32_t kFirstTransponder = 0x10044;

// Whether byte `i` is the channels byte of one of the first `count` transponders.
bool isChannelCount(std::size_t i, int count) {
  // With count 3 this matches only 0x1004C, 0x10058 and 0x10064.
  return i >= kFirstTransponder && i < kFirstTransponder + 12u * count &&
         (i - kFirstTransponder) % 12 == 8;
}

// The channel records (by slot) in which two images differ; fails on any
// differing byte outside the channel records and the transponders' channel
// counts (which follow the channels; checked on their own).
std::set<int> changedSlots(const std::vector<std::uint8_t>& before,
                           const std::vector<std::uint8_t>& after, int slots) {
  std::set<int> changed;
  EXPECT_EQ(before.size(), after.size());
  // Sizes are checked above, and only the common length is compared, so a size mismatch cannot
  // read past either vector.
  for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
    // The channel counts of the three transponders in the sample images are skipped here. Tests
    // that change them check them directly.
    if (before[i] == after[i] || isChannelCount(i, 3)) continue;
    const bool inTable = i >= kFirstRecord && i < kFirstRecord + 30u * slots;
    EXPECT_TRUE(inTable) << "byte " << std::hex << i << " outside the channel records changed";
    // For example, byte 0x20063 is 31 bytes into the table and so belongs to slot 1.
    if (inTable) changed.insert(static_cast<int>((i - kFirstRecord) / 30));
  }
  return changed;
}

// The first listed row becomes the current one, so `rows` must not be empty.
void selectOnly(ChannelEditor& editor, std::initializer_list<int> rows) {
  editor.channels.deselectAll();
  for (int row : rows) editor.channels.rows[row].selected = true;
  editor.channels.current = *rows.begin();
}

// `which` indexes the identifiers in the order SID, VPID, APID, VECM, AECM, PCR, the order the
// labels below follow.
ChannelEdit identifierEdit(int which, std::uint16_t value) {
  ChannelEdit edit;
  edit.identifiers[which] = value;
  return edit;
}

}  // namespace

TEST(ChannelWriteBack, AnUnchangedListGivesTheImageBackByteForByte) {
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> images = {
      {"demo firmware", DemoImage::flashImage(0, 2 * 1024 * 1024)},
      {"full 2 MiB tables", bench::fullTablesImage()},
      {"hidden bytes", hiddenBytesImage()},
  };
  for (const auto& [name, bytes] : images) {
    // Writing back must give the same bytes whichever number mode the lists were loaded in.
    for (NumberMode mode : {NumberMode::Decimal, NumberMode::Hexadecimal}) {
      SCOPED_TRACE(name);
      const Loaded l = loaded(bytes, mode);
      // Makes sure the round trip runs over real rows. An image with no rows is refused, as a
      // later test shows.
      ASSERT_GT(l.editor.channels.size(), 0);
      const Outcome<WrittenImage> result = l.image.writeBack(l.editor.channels.rows);
      ASSERT_TRUE(Succeeded(result));
      // Zero changed records and identical bytes both have to hold: the first is the writer's own
      // count, the second the actual result.
      EXPECT_EQ(result->changedRecords, 0);
      EXPECT_TRUE(result->image == bytes);
    }
  }
}

// Each command of the editor changes exactly the records it touches, and
// its undo gives the loaded image back.
TEST(ChannelWriteBack, EveryCommandChangesExactlyItsRecordsAndUndoRestoresTheImage) {
  using Command = std::function<void(Loaded&)>;
  // edit() returns a refusal when it rejects the change and nothing on success. It needs the
  // transponder count so it can check the TP index.
  auto editRow = [](int row, ChannelEdit edit) {
    return [row, edit](Loaded& l) {
      ASSERT_FALSE(l.image.edit(l.editor.channels.rows[row], row, edit,
                                transponderCount(l.editor.transponders.rows)));
    };
  };
  auto named = [](std::string name) {
    ChannelEdit edit;
    edit.name = std::move(name);
    return edit;
  };
  // Takes a pointer to one of ChannelEdit's optional<bool> members, so one helper can build the
  // favourite, parental and active edits.
  auto flag = [](std::optional<bool> ChannelEdit::*which, bool on) {
    ChannelEdit edit;
    edit.*which = on;
    return edit;
  };
  // Moves row 2 (GAMMA, on TP 1) to the third transponder.
  ChannelEdit tp;
  tp.tpIndex = 3;
  struct Case {
    std::string name;
    Command command;
    std::set<int> slots;
  };
  // Each case gives the slots whose 30 bytes must differ after writing. Changes to the
  // transponders' channel counts are not counted here.
  std::vector<Case> cases = {
      {"rename", editRow(1, named("BRAVO")), {1}},
      {"favourite on", editRow(0, flag(&ChannelEdit::favourite, true)), {0}},
      {"parental on", editRow(4, flag(&ChannelEdit::parental, true)), {4}},
      {"active off", editRow(0, flag(&ChannelEdit::active, false)), {0}},
      {"TP index", editRow(2, tp), {2}},
      {"advanced drop swaps two rows",
       [](Loaded& l) {
         selectOnly(l.editor, {0});
         // With advanced drag and drop, dropping row 0 on row 4 exchanges the two, so only those
         // two slots change.
         l.editor.drop(DropTarget::onRow(4));
       },
       {0, 4}},
      {"simple drop moves a row in front of another",
       [](Loaded& l) {
         l.editor.advancedDragDrop = false;
         selectOnly(l.editor, {0});
         // Row 0 is taken out and put in front of row 4, giving BETA, GAMMA, leftover, ALPHA,
         // DELTA. Slots 0 to 3 change and DELTA stays in slot 4.
         l.editor.drop(DropTarget::onRow(4));
       },
       {0, 1, 2, 3}},
      {"simple drop fills an empty slot, and the list closes up behind it",
       [](Loaded& l) {
         l.editor.advancedDragDrop = false;
         selectOnly(l.editor, {6});
         l.editor.drop(DropTarget::onRow(5));
       },
       {5, 6, 7}},
      {"delete",
       [](Loaded& l) {
         selectOnly(l.editor, {4});
         // The rows after row 4 move up one place, so every slot from 4 to the end changes.
         l.editor.deleteSelected();
       },
       {4, 5, 6, 7}},
      {"clear",
       [](Loaded& l) {
         selectOnly(l.editor, {1});
         l.editor.clear();
       },
       {1}},
      {"cut",
       [](Loaded& l) {
         selectOnly(l.editor, {5});
         // Cutting empty slot 5 moves EPSILON and the last slot up, so slots 5 to 7 change even
         // though the removed row held no channel.
         l.editor.cut();
       },
       {5, 6, 7}},
      {"clear all", [](Loaded& l) { l.editor.clearAllChannels({}); }, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"replace an empty slot",
       [](Loaded& l) {
         selectOnly(l.editor, {6});
         l.editor.copy();
         selectOnly(l.editor, {5});
         // The copied row is EPSILON, and replace puts it over empty slot 5. Row 6 keeps its own
         // record.
         l.editor.replace();
       },
       {5}},
      {"paste in front (the trailing empty slot is left out)",
       [](Loaded& l) {
         selectOnly(l.editor, {0});
         l.editor.copy();
         selectOnly(l.editor, {6});
         // The list grows to nine rows. The last empty row falls past the table and is left out,
         // so slots 6 and 7 change and nothing is written past them.
         l.editor.paste();
       },
       {6, 7}},
  };
  // 4660 is 0x1234. Each identifier gets one case setting it to a number and one clearing it, both
  // on DELTA in row 4.
  const char* labels[] = {"SID", "VPID", "APID", "VECM", "AECM", "PCR"};
  for (int i = 0; i < ChannelEdit::kIdentifiers; ++i) {
    cases.push_back(
        {std::string(labels[i]) + " to 4660", editRow(4, identifierEdit(i, 4660)), {4}});
    cases.push_back(
        {std::string(labels[i]) + " to none", editRow(4, identifierEdit(i, kNoValue)), {4}});
  }

  const std::vector<std::uint8_t> original = hiddenBytesImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads afresh so that one command's changes cannot leak into the next.
    Loaded l = loaded(original);
    // The snapshot from before the command lets listChange work out the smallest change to undo
    // and redo.
    const std::vector<ListRow> before = l.editor.channels.rows;
    c.command(l);
    const std::vector<std::uint8_t> after = written(l);
    EXPECT_EQ(changedSlots(original, after, l.image.slotCount()), c.slots);

    const ListChange change = listChange(before, l.editor.channels.rows);
    undoChange(l.editor.channels, change);
    EXPECT_TRUE(written(l) == original) << "undo gives the loaded image back";
    redoChange(l.editor.channels, change);
    // Redo must give back exactly the bytes the command first produced.
    EXPECT_TRUE(written(l) == after) << "redo gives the edited image again";
  }
}

TEST(ChannelWriteBack, UnchangedFieldsKeepTheirHiddenBytesAndNewOnesAreWrittenPlainly) {
  Loaded l = loaded(hiddenBytesImage());
  ChannelEdit edit;
  edit.favourite = true;
  // Because the name equals what the line shows, the bytes after its zero count as unchanged and
  // are kept.
  edit.name = "ALPHA";  // as shown: the bytes after its zero stay
  ASSERT_FALSE(l.image.edit(l.editor.channels.rows[0], 0, edit, 3));
  edit.name = "BRAVO";
  // The same edit, favourite still on, goes to row 1. BETA's flags 0x0A already have the 0x02 bit
  // set, so only its name changes.
  ASSERT_FALSE(l.image.edit(l.editor.channels.rows[1], 1, edit, 3));
  selectOnly(l.editor, {3});  // an empty slot with leftovers, cleared
  l.editor.clear();
  const std::vector<std::uint8_t> image = written(l);

  const std::uint8_t* alpha = &image[kFirstRecord];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(alpha), 9), std::string("ALPHA\0xyz", 9));
  // 0xF4 with the favourite bit 0x02 added is 0xF6.
  EXPECT_EQ(alpha[16], 0xF6) << "bits 3 to 7 stay, the favourite bit is set";
  const std::uint8_t* bravo = alpha + 30;
  // A new name fills the 16-byte name field, padded with zeros. The flag byte follows at offset
  // 16.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bravo), 16),
            std::string("BRAVO") + std::string(11, '\0'));
  EXPECT_EQ(bravo[16], 0x0A);
  // The record the writer makes for an empty slot, with TP 255 and APID and PCR 0xFFFF. Slot 3's
  // leftovers must not survive a clear.
  const std::vector<std::uint8_t> empty = channelRecord(
      {.name = "", .flags = 0, .tpIndex = 255, .sid = 0, .vpid = 0, .apid = 0xFFFF, .pcr = 0xFFFF});
  EXPECT_TRUE(std::equal(empty.begin(), empty.end(), &image[kFirstRecord + 3 * 30]))
      << "a cleared channel is written as an empty slot";
}

TEST(ChannelWriteBack, AMovedRowTakesItsRecordsBytesAlong) {
  const std::vector<std::uint8_t> original = hiddenBytesImage();
  Loaded l = loaded(original);
  selectOnly(l.editor, {0});
  l.editor.drop(DropTarget::onRow(3));  // swaps ALPHA and the leftover empty slot
  const std::vector<std::uint8_t> image = written(l);
  // Slot 0 now holds slot 3's original 30 bytes, leftovers and all, and the next check shows
  // ALPHA's bytes went the other way.
  EXPECT_TRUE(std::equal(&image[kFirstRecord], &image[kFirstRecord + 30],
                         &original[kFirstRecord + 3 * 30]));
  EXPECT_TRUE(std::equal(&image[kFirstRecord + 3 * 30], &image[kFirstRecord + 4 * 30],
                         &original[kFirstRecord]));
}

TEST(ChannelWriteBack, EditsFollowInTheLineTheCategoryAndTheTag) {
  Loaded l = loaded(hiddenBytesImage());
  ListRow& row = l.editor.channels.rows[0];
  // The line's category digit is 1 for ALPHA as loaded, and must follow any edit.
  ASSERT_EQ(channelCategoryDigit(row.text), 1);
  ChannelEdit radio;
  // Clearing the VPID turns the line's category into 2.
  radio.identifiers[ChannelEdit::Vpid] = kNoValue;
  ASSERT_FALSE(l.image.edit(row, 0, radio, 3));
  EXPECT_EQ(channelCategoryDigit(row.text), 2) << row.text;
  // The cleared identifier shows in columns 36 to 40 as a right-aligned dash.
  EXPECT_EQ(lineColumns(row.text, 36, 40), "    -");

  ChannelEdit empty;
  // TP 255 turns the channel into an empty slot, and its row gets the same tag as an empty slot
  // read from the image.
  empty.tpIndex = 255;
  ASSERT_FALSE(l.image.edit(row, 0, empty, 3));
  EXPECT_EQ(row.tag, kEmptySlotTag) << "an empty slot's row is tagged 0, as the loader does";
  empty.tpIndex = 2;
  ASSERT_FALSE(l.image.edit(row, 0, empty, 3));
  // Given a real TP again, the row's tag is the file offset of the record it fills: here slot 0,
  // at kFirstRecord.
  EXPECT_EQ(row.tag, kFirstRecord);

  // A cleared row that becomes a channel is tagged by the record it fills.
  selectOnly(l.editor, {4});
  l.editor.clear();
  ASSERT_FALSE(l.image.edit(l.editor.channels.rows[4], 4, empty, 3));
  // Slot 4's record starts at 0x20044 + 120 = 0x200BC.
  EXPECT_EQ(l.editor.channels.rows[4].tag, kFirstRecord + 4 * 30);
}

TEST(ChannelWriteBack, BadEditsAreRefusedNamingTheFieldAndLeaveTheRowAsItWas) {
  struct Case {
    const char* what;
    NumberMode mode;
    EditPanelContents panel;
    const char* field;
  };
  auto panel = [](auto change) {
    // The base panel passes in both number modes. Each case changes one field, so a refusal can be
    // traced to that field.
    EditPanelContents p{true, "ALPHA", false, false, true, "1", "1", "256", "257", "-", "-", "256"};
    change(p);
    return p;
  };
  const NumberMode dec = NumberMode::Decimal, hex = NumberMode::Hexadecimal;
  const Case cases[] = {
      {"17 characters", dec, panel([](auto& p) { p.name = "ABCDEFGHIJKLMNOPQ"; }), "Channel name"},
      {"a semicolon", dec, panel([](auto& p) { p.name = "A;B"; }), "Channel name"},
      {"a control character", dec, panel([](auto& p) { p.name = "A\tB"; }), "Channel name"},
      {"a TP naming no transponder", dec, panel([](auto& p) { p.tp = "4"; }), "TP (index)"},
      {"TP 0", dec, panel([](auto& p) { p.tp = "0"; }), "TP (index)"},
      {"TP not a number", dec, panel([](auto& p) { p.tp = "x"; }), "TP (index)"},
      {"TP above 255", dec, panel([](auto& p) { p.tp = "256"; }), "TP (index)"},
      {"SID above 65535", dec, panel([](auto& p) { p.sid = "65536"; }), "SID"},
      {"VPID empty", dec, panel([](auto& p) { p.vpid = ""; }), "VPID"},
      {"APID in hex in decimal mode", dec, panel([](auto& p) { p.apid = "1A"; }), "APID"},
      {"PCR above FFFF", hex, panel([](auto& p) { p.pcr = "10000"; }), "PCR"},
      {"VECM not hex", hex, panel([](auto& p) { p.vecm = "G1"; }), "VECM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l = loaded(hiddenBytesImage(), c.mode);
    const ListRow before = l.editor.channels.rows[0];
    // A value the panel cannot parse is refused while reading. Anything else that is bad is
    // refused by edit(). Either way the refusal must name the field.
    const PanelEdit read = readEditPanel(c.panel, c.mode);
    std::optional<EditRefusal> refusal = read.refusal;
    if (!refusal) refusal = l.image.edit(l.editor.channels.rows[0], 0, read.edit, 3);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->field, c.field) << refusal->text();
    EXPECT_FALSE(refusal->reason.empty());
    // A refused edit must leave every part of the row's content as it was.
    EXPECT_TRUE(l.editor.channels.rows[0].sameContent(before));
  }
  // The panel as shown, numbers and all, is accepted in either mode and changes nothing.
  for (NumberMode mode : {dec, hex}) {
    Loaded l = loaded(hiddenBytesImage(), mode);
    l.editor.channels.selectOnly(0);
    // The panel as the editor shows it must parse back in the same mode and give an edit that
    // changes no byte.
    const PanelEdit read = readEditPanel(l.editor.editPanel(), mode);
    ASSERT_FALSE(read.refusal) << read.refusal->text();
    EXPECT_FALSE(l.image.edit(l.editor.channels.rows[0], 0, read.edit, 3));
    EXPECT_TRUE(written(l) == hiddenBytesImage());
  }
}

TEST(ChannelWriteBack, AListLongerThanItsTableIsRefusedAndNothingIsWrittenPastIt) {
  Loaded l = loaded(hiddenBytesImage());
  // hiddenBytesImage has exactly eight slots, so a ninth row with a channel cannot fit.
  ASSERT_EQ(l.image.slotCount(), 8);
  selectOnly(l.editor, {0});
  l.editor.copy();
  // With no current row, pasteAfter adds the copied row at the end.
  l.editor.channels.current = -1;
  l.editor.pasteAfter();  // a ninth row holding a channel
  const Outcome<WrittenImage> refused = l.image.writeBack(l.editor.channels.rows);
  ASSERT_TRUE(Refused(refused));
  // The message gives the table size and the first row that does not fit, counted from 1 and
  // named.
  EXPECT_NE(refused.message().find("holds 8 records: channel 9 (ALPHA)"), std::string::npos)
      << refused.message();

  // Clearing it leaves an empty row past the end, which is left out.
  selectOnly(l.editor, {8});
  l.editor.clear();
  const Outcome<WrittenImage> result = l.image.writeBack(l.editor.channels.rows);
  ASSERT_TRUE(Succeeded(result));
  // Empty rows past the table are dropped and counted instead of refused, and the image comes back
  // unchanged.
  EXPECT_EQ(result->emptyRowsLeftOut, 1);
  EXPECT_TRUE(result->image == hiddenBytesImage());
}

TEST(ChannelWriteBack, AnImageWhoseListsDidNotLoadIsNeverWritten) {
  // A channel table without a transponder table loads no rows: the empty
  // list must not become a table of empty slots.
  TestImage image;
  image.channels(0x20000, {ChannelFields{}, ChannelFields{}});
  const Loaded l = loaded(image.bytes);
  // With no transponder table the loader gives no channel rows at all.
  EXPECT_TRUE(l.editor.channels.empty());
  EXPECT_TRUE(Refused(l.image.writeBack(l.editor.channels.rows)));
}

TEST(ChannelWriteBack, ATableEndsAtTheNextSectionWhateverItsLengthSays) {
  // The channel table at 0x20000 says it runs on into the section at 0x30000.
  TestImage image;
  image.transponders(0x10000, {TransponderFields{}}).channels(0x20000, {ChannelFields{}});
  // Rewrites the table header to say it is 0x10010 bytes long, which would end at 0x30010, past
  // the next table.
  image.table(0x20000, {channelRecord(ChannelFields{})}, 0x10010);
  image.transponders(0x30000, {TransponderFields{}});
  const ChannelImage bounded(image.bytes, NumberMode::Decimal);
  // (0x30000 - 0x20044) / 30 = 65468 / 30 = 2182 whole slots. The 8 bytes left over before 0x30000
  // are not a slot.
  EXPECT_EQ(bounded.slotCount(), (0x30000 - 0x20044) / 30);
}

TEST(ListChanges, KeepOnlyTheRowsACommandChanged) {
  Loaded l = loaded(bench::fullTablesImage());
  const std::vector<ListRow> before = l.editor.channels.rows;
  selectOnly(l.editor, {100});
  l.editor.deleteSelected();
  const ListChange removal = listChange(before, l.editor.channels.rows);
  // Only the removed row is kept: the change starts at row 100, holds one old row and no new one.
  EXPECT_EQ(removal.at, 100);
  EXPECT_EQ(removal.before.size(), 1u);
  EXPECT_TRUE(removal.after.empty());
  EXPECT_TRUE(listChange(before, before).empty());
}

TEST(EditedImageName, PutsEditedInFrontOfTheExtension) {
  // "-edited" goes in front of the last dot of the file name only. A dot in a directory name is
  // ignored, and a name that is only ".bin" gets the suffix at the end.
  EXPECT_EQ(editedImageName("/x/demo.bin"), "/x/demo-edited.bin");
  EXPECT_EQ(editedImageName("/x.d/demo"), "/x.d/demo-edited");
  EXPECT_EQ(editedImageName("a.b.BIN"), "a.b-edited.BIN");
  EXPECT_EQ(editedImageName("/x/.bin"), "/x/.bin-edited");
}

// A channel that moves to another transponder, or leaves the list, takes
// its place in the transponders' channel counts along; what the image counted
// otherwise stays.
TEST(ChannelWriteBack, TransponderChannelCountsFollowTheChannels) {
  TestImage image;
  TransponderFields first, second, third;
  // Transponder 2 holds only C, but its stored count of 7 is kept as read unless a channel joins
  // or leaves it.
  first.channels = 2, second.channels = 7, third.channels = 0;  // 7: counted by a rule of its own
  ChannelFields a = channel("A", 0x04, 1), b = channel("B", 0x04, 1), c = channel("C", 0x04, 2);
  image.transponders(0x10000, {first, second, third})
      .channels(0x20000, {a, b, c, channel("", 0, 255)});
  Loaded l = loaded(image.bytes);
  // Reads byte 8 of each of the three 12-byte transponder records.
  auto counts = [](const std::vector<std::uint8_t>& bytes) {
    return std::vector<int>{bytes[kFirstTransponder + 8], bytes[kFirstTransponder + 20],
                            bytes[kFirstTransponder + 32]};
  };
  ChannelEdit toThird;
  toThird.tpIndex = 3;
  ASSERT_FALSE(l.image.edit(l.editor.channels.rows[0], 0, toThird, 3));
  Outcome<WrittenImage> moved = l.image.writeBack(l.editor.channels.rows);
  ASSERT_TRUE(Succeeded(moved));
  EXPECT_EQ(counts(moved->image), (std::vector<int>{1, 7, 1}));
  // Moving A changes two counts, 2 to 1 on the first transponder and 0 to 1 on the third, and the
  // second keeps 7.
  EXPECT_EQ(moved->recountedTransponders, 2);

  selectOnly(l.editor, {2});
  l.editor.deleteSelected();  // C leaves transponder 2
  // C leaving takes one from transponder 2's stored 7 instead of recounting it, giving 6.
  EXPECT_EQ(counts(written(l)), (std::vector<int>{1, 6, 1}));
  // Back as loaded: the counts as read, whatever rule they follow.
  Loaded fresh = loaded(image.bytes);
  const Outcome<WrittenImage> same = fresh.image.writeBack(fresh.editor.channels.rows);
  ASSERT_TRUE(Succeeded(same));
  // With nothing changed no count is rewritten, including the 7 that does not match its channels.
  EXPECT_EQ(same->recountedTransponders, 0);
  EXPECT_TRUE(same->image == image.bytes);
}

}  // namespace quorix
