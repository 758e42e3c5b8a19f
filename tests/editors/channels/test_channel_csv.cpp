// SPDX-License-Identifier: GPL-2.0-or-later
// The lists as CSV: export then import changes nothing (whatever separator
// and encoding a spreadsheet saves it with), changed cells become edits of
// exactly those channels, and a bad cell refuses the whole file by its line,
// its column and the character or value at fault.
#include <gtest/gtest.h>

#include <regex>

#include "ChannelCsv.h"
#include "ChannelEdit.h"
#include "ChannelEditor.h"
#include "DemoImage.h"
#include "LineFields.h"
#include "OutcomeAssertions.h"

namespace quorix {

namespace {

struct Demo {
  Demo() : image(DemoImage::flashImage(0, 2 * 1024 * 1024), NumberMode::Decimal) {
    tables = image.load();
    for (const TableRow& row : tables.channels) rows.push_back(ListRow::of(row, false));
    for (const TableRow& row : tables.transponders) transponders.push_back(ListRow::of(row, false));
  }
  Outcome<ImportedChannels> import(const std::string& csv) const {
    return importChannelsCsv(csv, rows, image, transponderCount(transponders));
  }

  ChannelImage image;
  ChannelTables tables;
  std::vector<ListRow> rows, transponders;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    result.push_back(text.substr(start, end - start));
  return result;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(ChannelCsv, ExportThenImportIsANoOp) {
  const Demo demo;
  const std::string csv = channelsCsv(demo.rows, demo.image);
  const std::vector<std::string> rows = lines(csv);
  ASSERT_EQ(rows.size(), demo.rows.size() + 1);
  // UTF-8 with the byte order mark, so that a spreadsheet takes it for UTF-8.
  EXPECT_EQ(rows[0],
            "\xEF\xBB\xBF"
            "item,name,favorite,parental,active,tp,sid,vpid,apid,vecm,aecm,pcr");

  const Outcome<ImportedChannels> imported = demo.import(csv);
  ASSERT_TRUE(Succeeded(imported));
  EXPECT_EQ(imported->changedRows, 0);
  const Outcome<WrittenImage> written = demo.image.writeBack(imported->rows);
  ASSERT_TRUE(Succeeded(written));
  EXPECT_TRUE(written->image == demo.image.bytes());
}

TEST(ChannelCsv, ExportShowsRealNumbersAndEmptyCellsForNone) {
  const Demo demo;
  const std::string csv = channelsCsv(demo.rows, demo.image);
  // Demo Eins: a favourite, active, on transponder 1, without ECM PIDs.
  EXPECT_EQ(lines(csv)[1], "1,Demo Eins,1,0,1,1,28106,101,102,,,101");

  const std::string transponders = transpondersCsv(demo.transponders, demo.image);
  const std::vector<std::string> tpLines = lines(transponders);
  EXPECT_EQ(tpLines[0],
            "\xEF\xBB\xBF"
            "item,frequency_mhz,frequency_value,tid,nid,channels,symbol_rate_code,fec_code,"
            "tuning_flags");
  EXPECT_EQ(tpLines.size(), static_cast<std::size_t>(transponderCount(demo.transponders)) + 1);
  // The frequency as the list shows it, without its padding.
  const std::string shown = withoutLeadingBlanks(lineColumns(demo.transponders[0].text, 8, 18));
  EXPECT_EQ(tpLines[1].substr(0, tpLines[1].find(',', 2)), "1," + shown);
  EXPECT_EQ(transpondersCsvName("/x/list.csv"), "/x/list-transponders.csv");
}

TEST(ChannelCsv, ChangedCellsBecomeEditsOfExactlyThoseChannels) {
  const Demo demo;
  std::vector<std::string> rows = lines(channelsCsv(demo.rows, demo.image));
  rows[3] = "3,\"Renamed, Ltd\",1,0,1,2,100,,512,,,600";
  // Only some columns: the others stay as they are.
  const std::string partial = "item,vpid\n5,0x200\n";
  const Outcome<ImportedChannels> imported = demo.import(joined(rows));
  ASSERT_TRUE(Succeeded(imported));
  EXPECT_EQ(imported->changedRows, 1);
  const std::string& line = imported->rows[2].text;
  EXPECT_EQ(line.substr(0, 16), "Renamed, Ltd    ");
  EXPECT_EQ(line.substr(16), ";2;1;0;1;  2;  100;    -;  512;    -;    -;  600;");

  const Outcome<ImportedChannels> vpid = demo.import(partial);
  ASSERT_TRUE(Succeeded(vpid));
  EXPECT_EQ(vpid->changedRows, demo.rows[4].text.substr(35, 5) == "  512" ? 0 : 1);
  EXPECT_EQ(vpid->rows[4].text.substr(35, 5), "  512");
  for (std::size_t i = 0; i < demo.rows.size(); ++i)
    if (i != 4) {
      EXPECT_TRUE(vpid->rows[i].sameContent(demo.rows[i])) << i;
    }
}

TEST(ChannelCsv, ABadCellRefusesTheFileByLineAndColumn) {
  const Demo demo;
  const std::vector<std::string> exported = lines(channelsCsv(demo.rows, demo.image));
  struct Case {
    const char* what;
    int line;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"a PID above 65535", 7, "6,X,0,0,1,1,1,70000,1,1,1,1", "Line 7, column 8 (vpid): "},
      {"a PID that is no number", 7, "6,X,0,0,1,1,1,abc,1,1,1,1", "Line 7, column 8 (vpid): "},
      {"a flag other than 0 or 1", 4, "3,X,2,0,1,1,1,1,1,1,1,1", "Line 4, column 3 (favorite): "},
      {"a TP naming no transponder", 5, "4,X,0,0,1,200,1,1,1,1,1,1", "Line 5, column 6 (tp): "},
      {"a name too long", 2, "1,ABCDEFGHIJKLMNOPQ,0,0,1,1,1,1,1,1,1,1",
       "Line 2, column 2 (name): "},
      {"an item past the list", 3, "9999,X,0,0,1,1,1,1,1,1,1,1", "Line 3, column 1 (item): "},
      {"an item twice", 3, "1,X,0,0,1,1,1,1,1,1,1,1", "Line 3, column 1 (item): "},
      {"too few cells", 6, "5,X,0", "Line 6: it has 3 cells, the header 12"},
      {"an open quote", 6, "5,\"X,0,0,1,1,1,1,1,1,1,1", "Line 6: a quoted cell is not closed"},
      {"an unknown column", 1, "item,name,colour", "Line 1: column 3 \"colour\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> rows = exported;
    rows[c.line - 1] = c.text;
    const Outcome<ImportedChannels> imported = demo.import(joined(rows));
    ASSERT_TRUE(Refused(imported));
    EXPECT_EQ(imported.message().rfind(c.expected, 0), 0u) << imported.message();
  }
  EXPECT_FALSE(demo.import("").ok());
  // The transponder file that the export writes beside: said so, not "an unknown column".
  const Outcome<ImportedChannels> transponders =
      demo.import(transpondersCsv(demo.transponders, demo.image));
  ASSERT_TRUE(Refused(transponders));
  EXPECT_EQ(transponders.message().rfind("Line 1: this is a transponder CSV", 0), 0u)
      << transponders.message();
}

// Names a spreadsheet would run as formulas, written with either separator,
// with or without the byte order mark: the import gives the list back
// unchanged.
TEST(ChannelCsv, SpreadsheetFilesComeBackWhateverTheirSeparatorAndEncoding) {
  Demo demo;
  const char* names[] = {"--- Radio ---", "=SUM(A1)", "+49 TV", "@home", "'Allo"};
  for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
    ChannelEdit rename;
    rename.name = names[i];
    ASSERT_FALSE(demo.image.edit(demo.rows[i], i, rename, transponderCount(demo.transponders)));
  }
  const std::string comma = channelsCsv(demo.rows, demo.image);
  // Quoted with an apostrophe in front: a spreadsheet shows them as text.
  EXPECT_EQ(lines(comma)[1].substr(0, 19), "1,\"'--- Radio ---\",");
  EXPECT_EQ(lines(comma)[2].substr(0, 14), "2,\"'=SUM(A1)\",");
  EXPECT_EQ(lines(comma)[5].substr(0, 11), "5,\"''Allo\",");

  const struct {
    const char* what;
    std::string csv;
  } files[] = {
      {"comma, byte order mark", comma},
      {"semicolon, byte order mark", channelsCsv(demo.rows, demo.image, {';', true})},
      {"semicolon, no mark, CRLF",
       std::regex_replace(channelsCsv(demo.rows, demo.image, {';', false}), std::regex("\n"),
                          "\r\n")},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    const Outcome<ImportedChannels> imported = demo.import(file.csv);
    ASSERT_TRUE(Succeeded(imported));
    EXPECT_EQ(imported->changedRows, 0);
    for (std::size_t i = 0; i < demo.rows.size(); ++i)
      EXPECT_TRUE(imported->rows[i].sameContent(demo.rows[i])) << "row " << i + 1;
  }
  // A hand-made file with ";": the separator is told by the header row.
  const Outcome<ImportedChannels> semicolons =
      demo.import("item;name;favorite\r\n2;Eins, Zwei;1\r\n");
  ASSERT_TRUE(Succeeded(semicolons));
  EXPECT_EQ(semicolons->rows[1].text.substr(0, 16), "Eins, Zwei      ");
}

// The message names what is wrong, down to the character, whether the file
// came as UTF-8 or as Latin-1.
TEST(ChannelCsv, ARefusedNameNamesTheCharacter) {
  const Demo demo;
  const std::string notAllowed =
      " is not allowed: a name holds only the characters from blank to \"~\"";
  const struct {
    const char* what;
    std::string csv;
    std::string expected;
  } cases[] = {
      {"UTF-8", "item,name\n1,Caf\xC3\xA9\n",
       "Line 2, column 2 (name): the character \"\xC3\xA9\" (0xE9)" + notAllowed},
      {"Latin-1", "item;name\r\n1;Caf\xE9\r\n",
       "Line 2, column 2 (name): the character \"\xC3\xA9\" (0xE9)" + notAllowed},
      {"beyond Latin-1", "\xEF\xBB\xBFitem,name\n1,5 \xE2\x82\xAC\n",
       "Line 2, column 2 (name): the character \"\xE2\x82\xAC\" (U+20AC) has no place in the "
       "image's 8-bit characters"},
      {"a control character", "item,name\n1,\"A\x01\"\n",
       "Line 2, column 2 (name): the character 0x01" + notAllowed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(RefusedWith(demo.import(c.csv), c.expected));
  }
}

// Rows without an item add channels, a "delete" column takes channels out;
// both written back as the list shows them.
TEST(ChannelCsv, RowsAddAndDeleteChannels) {
  const Demo demo;
  const auto name = [](const ListRow& row) {
    return std::string(withoutBlanks(row.text.substr(0, 16)));
  };
  const Outcome<ImportedChannels> imported = demo.import(
      "item,name,tp,delete\n"
      "2,,1,1\n"   // deleted: the list closes up behind it
      ",Neu Eins,2,\n"
      "3,Renamed,1,0\n"
      ",Neu Zwei,1,\n");
  ASSERT_TRUE(Succeeded(imported));
  EXPECT_EQ(imported->deletedRows, 1);
  EXPECT_EQ(imported->addedRows, 2);
  EXPECT_EQ(imported->changedRows, 2);  // item 2's empty name is an edit too
  const std::vector<ListRow>& rows = imported->rows;
  EXPECT_EQ(name(rows[0]), name(demo.rows[0]));
  EXPECT_EQ(name(rows[1]), "Renamed");  // item 3, now second
  EXPECT_EQ(name(rows[2]), name(demo.rows[3]));
  std::vector<std::string> added;
  for (const ListRow& row : rows)
    if (name(row).rfind("Neu ", 0) == 0) added.push_back(name(row) + "@" + row.text.substr(25, 3));
  EXPECT_EQ(added, (std::vector<std::string>{"Neu Eins@  2", "Neu Zwei@  1"}));
  const Outcome<WrittenImage> written = demo.image.writeBack(rows);
  ASSERT_TRUE(Succeeded(written));
  ChannelImage again(written->image, NumberMode::Decimal);
  const ChannelTables read = again.load();
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(read.channels[i].text, rows[i].text) << "row " << i + 1;

  EXPECT_TRUE(RefusedWith(demo.import("item,name\n,Neu\n"),
                          "Line 2: a new channel needs a \"tp\" column"));
  EXPECT_TRUE(RefusedWith(demo.import("item,name,tp,delete\n,Neu,1,1\n"),
                          "Line 2, column 1 (item): a row without an item adds a channel; it "
                          "cannot delete one"));
  EXPECT_TRUE(RefusedWith(demo.import("item,delete\n4,2\n"),
                          "Line 2, column 2 (delete): \"2\" is not 0 or 1"));
}

}  // namespace quorix
