// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelTables.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "MemoryByteSource.h"
#include "TestImages.h"

namespace quorix {

namespace {

// Loads from the in-memory image bytes, in decimal unless told otherwise.
ChannelTables load(const TestImage& image, NumberMode mode = NumberMode::Decimal) {
  return loadChannelTables(std::span<const std::uint8_t>(image.bytes), mode);
}

// Tags record where each row came from, so comparing them checks which records were listed and in
// what order.
std::vector<std::uint32_t> tags(const std::vector<TableRow>& rows) {
  std::vector<std::uint32_t> result;
  for (const auto& row : rows) result.push_back(row.tag);
  return result;
}

// A transponder index of 255 marks an empty slot (tag 0 below). The default of 1 makes an ordinary
// linked channel.
ChannelFields named(const std::string& name, std::uint8_t tpIndex = 1) {
  ChannelFields channel;
  channel.name = name;
  channel.tpIndex = tpIndex;
  return channel;
}

// A marker sits at section + 0x20, the length word at + 0x40 and the first record at + 0x44.
// Records are 30 bytes, so the second channel's tag is 0x30044 + 30. Only the channels at 0x30000
// are listed; the ones at 0x20000 are ignored.
TEST(TableMarkers, TheLastSectionWithAMarkerWins) {
  TestImage image;
  image.transponders(0x10000, {TransponderFields{}})
      .channels(0x20000, {named("OLD")})
      .channels(0x30000, {named("NEW"), named("NEWER")});
  const ChannelTables tables = load(image);
  ASSERT_TRUE(tables.ok()) << tables.error;
  EXPECT_EQ(tags(tables.channels), (std::vector<std::uint32_t>{0x30044, 0x30044 + 30}));
  EXPECT_EQ(tables.channels[0].text.substr(0, 16), "NEW             ");
}

// Transponder tags carry bit 24 above the record offset: 0x1030044 is the record at 0x30044. A
// final Empty Channel row with kEmptyChannelTag always follows the transponders.
TEST(TableMarkers, SwappedSectionsLoadToo) {
  TestImage image;
  image.channels(0x10000, {named("SWAPPED")}).transponders(0x30000, {TransponderFields{}});
  const ChannelTables tables = load(image);
  ASSERT_TRUE(tables.ok()) << tables.error;
  EXPECT_EQ(tags(tables.channels), (std::vector<std::uint32_t>{0x10044}));
  EXPECT_EQ(tags(tables.transponders), (std::vector<std::uint32_t>{0x1030044, kEmptyChannelTag}));
  EXPECT_EQ(tables.transponders.back().text, kEmptyChannelLine);
}

// Each image lacks a matching pair of markers. In the truncated one, the file ends right after
// "TC" at 0x20020.
TEST(TableMarkers, MissingTablesGiveTheErrorAndNoRows) {
  TestImage onlyChannels, onlyTransponders, none, wrongMarker, truncated(0x20022);
  onlyChannels.channels(0x20000, {ChannelFields{}});
  onlyTransponders.transponders(0x10000, {TransponderFields{}});
  wrongMarker.transponders(0x10000, {TransponderFields{}}).channels(0x20000, {ChannelFields{}});
  wrongMarker.marker(0x20000, "TCSX");  // the zero byte belongs to the marker
  // A marker cut off by the end of the file counts as absent.
  truncated.transponders(0x10000, {TransponderFields{}});
  truncated.bytes[0x20020] = 'T';
  truncated.bytes[0x20021] = 'C';
  for (const TestImage* image :
       {&onlyChannels, &onlyTransponders, &none, &wrongMarker, &truncated}) {
    const ChannelTables tables = load(*image);
    EXPECT_EQ(tables.error, kNoTablesError);
    EXPECT_TRUE(tables.channels.empty());
    EXPECT_TRUE(tables.transponders.empty());
  }
}

// The empty slot gets tag 0, and B, the third record, gets 0x20044 + 60. Transponder records are
// 12 bytes apart. Rows are numbered from 1, so the third row shows "   3;".
TEST(ChannelTable, TagsRecordsByOffsetAndEmptySlotsByZero) {
  const ChannelTables tables =
      load(usualImage({named("A", 3), named("EMPTY", 255), named("B", 2)}, {{}, {}, {}}));
  ASSERT_TRUE(tables.ok()) << tables.error;
  EXPECT_EQ(tags(tables.channels), (std::vector<std::uint32_t>{0x20044, 0, 0x20044 + 60}));
  EXPECT_EQ(tags(tables.transponders),
            (std::vector<std::uint32_t>{0x1010044, 0x1010050, 0x101005C, kEmptyChannelTag}));
  EXPECT_EQ(tables.transponders[2].text.substr(0, 5), "   3;");
  EXPECT_TRUE(tables.warnings.empty());
}

// Column 29 is the SID, after the 16-character name, four "x;" fields and the four-character
// index. Column 59 is the PCR, five six-character columns later. Transponder column 19 is the TID.
TEST(ChannelTable, RendersIdentifiersInTheWindowsNumberMode) {
  ChannelFields channel;
  channel.sid = 0x002A;
  channel.pcr = 0xFFFF;
  TransponderFields transponder;
  transponder.tid = 0x0010;
  const TestImage image = usualImage({channel}, {transponder});
  EXPECT_EQ(load(image, NumberMode::Decimal).channels[0].text.substr(29, 5), "   42");
  EXPECT_EQ(load(image, NumberMode::Hexadecimal).channels[0].text.substr(29, 5), "002A ");
  EXPECT_EQ(load(image, NumberMode::Decimal).channels[0].text.substr(59, 5), "    -");
  EXPECT_EQ(load(image, NumberMode::Hexadecimal).channels[0].text.substr(59, 5), "   - ");
  EXPECT_EQ(load(image, NumberMode::Hexadecimal).transponders[0].text.substr(19, 5), "0010 ");
}

// The length word counts its own four bytes, so 4 means no records. Even so, one record is read,
// and only lengths below 4 also give a warning. Each warning prints the table start (section +
// 0x40) and the length as eight hex digits. The expected vector lists the channel table's warning
// first.
TEST(TableLength, ShortLengthFieldsStillYieldOneRecord) {
  for (std::int64_t length : {0, 1, 4}) {
    TestImage image = usualImage({}, {});
    image.table(0x20000, {channelRecord(named("ONLY")), channelRecord(named("NOT"))}, length);
    image.table(0x10000, {transponderRecord({}), transponderRecord({})}, length);
    const ChannelTables tables = load(image);
    ASSERT_TRUE(tables.ok()) << tables.error;
    EXPECT_EQ(tables.channels.size(), 1u) << length;
    EXPECT_EQ(tables.transponders.size(), 2u) << length;  // the record and Empty Channel
    // A length below 4 does not even count itself: both tables say so.
    if (length < 4) {
      EXPECT_EQ(tables.warnings,
                (std::vector<std::string>{
                    "TCS table at 0x00020040: its length 0x0000000" + std::to_string(length) +
                        " is shorter than the length field itself; its first record is read all "
                        "the same.",
                    "TPT table at 0x00010040: its length 0x0000000" + std::to_string(length) +
                        " is shorter than the length field itself; its first record is read all "
                        "the same."}));
    } else {
      // gtest evaluates the streamed message only when the check fails, that is, when warnings is
      // not empty, so indexing it is fine here.
      EXPECT_TRUE(tables.warnings.empty()) << tables.warnings[0];
    }
  }
}

// 35 bytes covers one record and one byte of the next, which is then read whole: 2 rows, not 3.
TEST(TableLength, ALengthPartWayIntoARecordReadsThatRecordWhole) {
  TestImage image = usualImage({named("A"), named("B"), named("C")});
  image.table(0x20000, {}, 4 + 30 + 1);
  EXPECT_EQ(load(image).channels.size(), 2u);
}

// The fourth record starts at 0x20044 + 90 = 0x2009E, and the third at 0x20044 + 60 = 0x20080. 4 +
// 10 * 30 is 0x130.
TEST(TableLength, ReadingStopsAtTheEndOfTheFileAndSaysWhy) {
  // The channel table is last in the file, its records from 0x20044 on.
  constexpr std::size_t kFirst = 0x20044, kRecord = 30;
  const std::string cutShort =
      "TCS table at 0x00020040: the record at 0x0002009E is cut short by the "
      "end of the file; it is not listed.";
  struct Case {
    std::size_t fileSize;
    std::int64_t length;
    std::size_t channels;
    std::string warning;
  };
  const Case cases[] = {
      // The file ends 10 bytes into the fourth record, inside the length or far short of it.
      {kFirst + 3 * kRecord + 10, 4 + 10 * kRecord, 3, cutShort},
      {kFirst + 3 * kRecord + 10, 0x7FFFFFFF, 3, cutShort},
      {kFirst + 3 * kRecord + 10, 0xFFFFFFFF, 3, cutShort},
      // The length ends inside the third record, and so does the file, a little later.
      {kFirst + 2 * kRecord + 20, 4 + 2 * kRecord + 5, 2,
       "TCS table at 0x00020040: the record at 0x00020080 is cut short by the end of the file; "
       "it is not listed."},
      // The file ends between two records, before the length does.
      {kFirst + 3 * kRecord, 4 + 10 * kRecord, 3,
       "TCS table at 0x00020040: its length 0x00000130 runs past the end of the file; "
       "reading stopped there."},
  };
  for (const Case& c : cases) {
    // The image holds all four records, then the length word is overwritten and the file is cut to
    // the case's size.
    TestImage image(kFirst + 4 * kRecord);
    image.transponders(0x10000, {TransponderFields{}});
    image.channels(0x20000, {named("A"), named("B"), named("C"), named("D")});
    image.table(0x20000, {}, c.length);
    image.bytes.resize(c.fileSize);
    const ChannelTables tables = load(image);
    EXPECT_TRUE(tables.ok()) << tables.error;
    EXPECT_EQ(tables.channels.size(), c.channels) << c.length;
    EXPECT_EQ(tables.transponders.size(), 2u);
    EXPECT_EQ(tables.warnings, std::vector<std::string>{c.warning}) << c.length;
  }
}

// The file ends two bytes into the length word at 0x20040. The markers exist, so the load
// succeeds, but with no channel rows and one warning.
TEST(TableLength, ATableWhoseLengthWordIsCutOffListsNothing) {
  TestImage image(0x20042);
  image.transponders(0x10000, {TransponderFields{}}).marker(0x20000, "TCS");
  const ChannelTables tables = load(image);
  EXPECT_TRUE(tables.ok()) << tables.error;
  EXPECT_TRUE(tables.channels.empty());
  EXPECT_EQ(tables.transponders.size(), 2u);
  EXPECT_EQ(tables.warnings.size(), 1u);
}

// (0x1000000 - 0x20044 + 29) / 30 rounds up, counting the records that start below 0x1000000. The
// last one, at 0xFFFFFA, is 554869 records in; the next would start at 0x1000018.
TEST(TableLength, RecordsBeyondTheTaggableOffsetsAreNotListed) {
  // A tag at or above bit 24 would read as a transponder row. The last
  // record starting below it (at 0xFFFFFA) still has a valid tag.
  TestImage image(0x1000000 + 0x100);
  image.transponders(0x10000, {TransponderFields{}}).channels(0x20000, {named("A")});
  image.table(0x20000, {}, 0xFFFFFFFF);
  image.bytes[0xFFFFFA + 17] = 1;  // a linked channel, so its tag is its offset
  const ChannelTables tables = load(image);
  ASSERT_FALSE(tables.channels.empty());
  EXPECT_EQ(tables.channels.size(), (0x1000000u - 0x20044 + 29) / 30);
  EXPECT_EQ(tables.channels.back().tag, 0xFFFFFAu);
  ASSERT_EQ(tables.warnings.size(), 1u);
  EXPECT_NE(tables.warnings[0].find("not listed"), std::string::npos);
}

// A blank transponder has TID, NID and channel count all zero. The highest channel link is 40, and
// 255 does not count. Blanks at 0-based indexes 30 and 33 lie below it and each gives a warning;
// the one at 40 does not. The warning uses 0-based indexes, while row text is 1-based ("  31;").
// The 43 rows are 42 records plus Empty Channel.
TEST(InterpreterCheck, WarnsForABlankRecordBeforeTheHighestLinkedIndex) {
  std::vector<TransponderFields> transponders(42);
  transponders[30] = {.tid = 0, .nid = 0, .channels = 0};
  transponders[33] = transponders[30];  // row 34: still short of index 40
  transponders[40] = transponders[30];  // row 41: past every link, no warning
  const TestImage image =
      usualImage({named("A", 12), named("B", 40), named("EMPTY", 255)}, transponders);
  const ChannelTables tables = load(image);
  ASSERT_TRUE(tables.ok()) << tables.error;
  ASSERT_EQ(tables.warnings.size(), 2u);
  EXPECT_EQ(tables.warnings[0],
            "TPT Interpreter failure detected.\n\nTPT last Index = 30\n"
            "Link needed for TPT Index = 40\nTID=0");
  EXPECT_NE(tables.warnings[1].find("TPT last Index = 33\n"), std::string::npos);
  // The blank records are still listed, numbered in order.
  ASSERT_EQ(tables.transponders.size(), 43u);
  EXPECT_EQ(tables.transponders[30].text.substr(0, 5), "  31;");
}

// The highest link is 2, and a blank at index 2 itself gives no warning: only blanks strictly
// below the link count.
TEST(InterpreterCheck, IgnoresBlankRecordsAtOrPastTheHighestLinkedIndex) {
  std::vector<TransponderFields> transponders(4);
  transponders[2] = {.tid = 0, .nid = 0, .channels = 0};  // rows 3 and 4, past the links
  transponders[3] = transponders[2];
  // An empty slot's 255 does not count as a link.
  const TestImage image = usualImage({named("A", 2), named("E", 255)}, transponders);
  EXPECT_TRUE(load(image).warnings.empty());
}

// An image with one unreadable byte, like a file with a bad sector: a read
// delivers the bytes before it and then fails. It also notes what the reader
// asked for.
class FailingSource : public MemoryByteSource {
public:
  FailingSource(std::vector<std::uint8_t> bytes, std::uint64_t badByte)
      : MemoryByteSource(std::move(bytes)), badByte_(badByte) {}
  // Reads whose range does not include the bad byte pass straight through. A read that covers it
  // delivers the bytes before it, then reports failure with that count and EIO.
  Transfer readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) override {
    ++reads;
    furthestByteAsked = std::max(furthestByteAsked, offset + count);
    if (offset > badByte_ || badByte_ >= offset + count)
      return MemoryByteSource::readAt(offset, data, count);
    const Transfer before = MemoryByteSource::readAt(offset, data, badByte_ - offset);
    return Transfer::failed(before.count, EIO);
  }

  // Public so tests can check how often, and how far, the loader read.
  int reads = 0;
  std::uint64_t furthestByteAsked = 0;

private:
  std::uint64_t badByte_;
};

// The bad byte 0x20085 lies in the third record (0x20080..0x2009D). The error names that record's
// start, the two earlier rows are kept, and no transponder rows are listed.
TEST(ReadErrors, KeepTheRowsReadSoFarAndAreReported) {
  const TestImage image = usualImage({named("A"), named("B"), named("C")});
  FailingSource failing(image.bytes, 0x20044 + 2 * 30 + 5);
  const ChannelTables tables = loadChannelTables(failing, NumberMode::Decimal);
  EXPECT_EQ(tables.error, "Cannot read the image at offset 0x00020080.");
  EXPECT_EQ(tags(tables.channels), (std::vector<std::uint32_t>{0x20044, 0x20062}));
  EXPECT_TRUE(tables.transponders.empty());
}

// 0x10022 is inside the transponder marker at 0x10020. The load reports a read error there rather
// than kNoTablesError.
TEST(ReadErrors, AFailedMarkerReadIsNotMistakenForMissingTables) {
  FailingSource failing(usualImage().bytes, 0x10022);
  const ChannelTables tables = loadChannelTables(failing, NumberMode::Decimal);
  EXPECT_EQ(tables.error, "Cannot read the image at offset 0x00010020.");
}

// The image is 17 MiB. Placing the bad byte at the image size puts it outside every read range.
TEST(SourceLoad, ReadsTheImageOnceAndNoFurtherThanTheTablesCanReach) {
  // A channel table that would run on to the end of a 17 MiB image.
  TestImage image(0x1100000);
  image.transponders(0x10000, {TransponderFields{}}).channels(0x20000, {named("A")});
  image.table(0x20000, {}, 0xFFFFFFFF);
  FailingSource source(image.bytes, image.bytes.size());  // no bad byte inside
  const ChannelTables tables = loadChannelTables(source, NumberMode::Decimal);
  const ChannelTables fromMemory = load(image);
  EXPECT_TRUE(tables.ok()) << tables.error;
  EXPECT_EQ(tags(tables.channels), tags(fromMemory.channels));
  EXPECT_EQ(tables.warnings, fromMemory.warnings);
  EXPECT_EQ(source.reads, 1);
  // Records are listed only below bit 24 of the offset.
  EXPECT_LE(source.furthestByteAsked, 0x1000000u + kChannelRecordSize);
}

// The gtest random seed makes the file name differ between runs. The file is removed before the
// assertions, so a failed ASSERT does not leave it behind.
TEST(FileLoad, ReadsTheImageFromItsFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("channels-load-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin");
  const TestImage image = usualImage({named("FROM FILE")});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.bytes.data()),
             static_cast<std::streamsize>(image.bytes.size()));
  const ChannelTables fromFile = loadChannelTables(path.string(), NumberMode::Decimal);
  const ChannelTables fromMemory = load(image);
  std::filesystem::remove(path);
  ASSERT_TRUE(fromFile.ok()) << fromFile.error;
  EXPECT_EQ(fromFile.channels[0].text, fromMemory.channels[0].text);
  EXPECT_EQ(tags(fromFile.transponders), tags(fromMemory.transponders));
}

// One path does not exist and the other is a directory; either way the error message must name the
// path.
TEST(FileLoad, AFileThatCannotBeOpenedIsAnError) {
  for (const std::string& path :
       {std::string("/nonexistent/image.bin"), std::filesystem::temp_directory_path().string()}) {
    const ChannelTables tables = loadChannelTables(path, NumberMode::Decimal);
    EXPECT_FALSE(tables.ok());
    EXPECT_NE(tables.error.find(path), std::string::npos) << tables.error;
    EXPECT_TRUE(tables.channels.empty());
  }
}

}  // namespace

}  // namespace quorix
