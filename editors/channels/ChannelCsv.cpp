// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelCsv.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <optional>

#include "LineFields.h"

namespace quorix {

namespace {

// The order matches kReadColumns, so an index into that array converts straight to a Column (see
// readHeader); Sid to Pcr must stay adjacent because readCell stores them at
// edit.identifiers[column - Sid]. Delete comes last, which lets kChannelColumns stop one name
// short of kReadColumns.
enum Column { Item, Name, Favorite, Parental, Active, Tp, Sid, Vpid, Apid, Vecm, Aecm, Pcr, Delete };
// The columns an export writes; "delete" is only read.
constexpr std::array<const char*, 12> kChannelColumns = {"item",   "name", "favorite", "parental",
                                                         "active", "tp",   "sid",      "vpid",
                                                         "apid",   "vecm", "aecm",     "pcr"};
// Same names as kChannelColumns plus "delete"; readHeader looks a header cell up here, and
// failCell names a column by indexing this array with its Column value.
constexpr std::array<const char*, 13> kReadColumns = {
    "item", "name", "favorite", "parental", "active", "tp", "sid",
    "vpid", "apid", "vecm",     "aecm",     "pcr",    "delete"};

// The UTF-8 byte order mark: headerRow puts it at the start of an export when the style asks for
// it, and CsvReader::read strips it before anything else.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A spreadsheet runs a cell that starts with one of these as a formula.
bool formulaLike(std::string_view text) {
  // Only the first character counts: "-5" and "=SUM(A1)" are formula-like, "a=b" and the empty
  // string are not.
  return !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
}

// A text cell: quoted where a reader would otherwise split or trim it, and
// with an apostrophe in front where a spreadsheet would run it as a formula
// (a separator row "--- Radio ---", say). A name that starts with an
// apostrophe gets one more, so that reading takes exactly one away.
std::string csvCell(std::string_view text, char separator) {
  // A name that already starts with an apostrophe is guarded too: "'abc" is written as "''abc"
  // inside quotes, and withoutFormulaGuard later removes exactly one apostrophe.
  const bool guard = formulaLike(text) || (!text.empty() && text.front() == '\'');
  // Quotes are also needed for a quote, CR or LF, the separator, or a leading or trailing space;
  // the guard always forces quoting.
  const bool quote = guard || text.find_first_of("\"\r\n") != std::string_view::npos ||
                     text.find(separator) != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  // Each quote inside the text is doubled, so a"b becomes "a""b", which splitCsvLine reads back as
  // a"b.
  std::string cell = guard ? "\"'" : "\"";
  for (const char c : text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + '"';
}

// The apostrophe that export put in front of a formula-like name.
std::string withoutFormulaGuard(std::string text) {
  // Only an apostrophe followed by a formula character or by a second apostrophe is taken away, so
  // a hand-typed "'abc" keeps its apostrophe while "'=x" reads as "=x"; a lone "'" is left alone.
  if (text.size() >= 2 && text.front() == '\'' && (formulaLike(text.substr(1)) || text[1] == '\''))
    text.erase(0, 1);
  return text;
}

std::string headerRow(const char* const* names, std::size_t count, const CsvStyle& style) {
  // The mark goes only into the header row, so it appears only at the start of a file.
  std::string row = style.byteOrderMark ? std::string(kUtf8Mark) : std::string();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) row += style.separator;
    row += names[i];
  }
  return row + '\n';
}

// Whether `text` is well-formed UTF-8 (plain ASCII is).
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: below 0x80 one byte, 0xC2 to 0xDF two, 0xE0 to 0xEF
    // three, 0xF0 to 0xF4 four; continuation bytes, 0xC0, 0xC1 and 0xF5 and up give 0 and fail.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0                 ? 3
                               : lead >= 0xF0 && lead < 0xF5                 ? 4
                                                                             : 0;
    // A sequence cut off at the end of the text also fails the check.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The separator of a file: the one of "," and ";" that its header row
// (outside quotes) holds more of; spreadsheets in many languages write ";".
char detectSeparator(std::string_view headerLine) {
  // A tie, including a header with neither character, gives ','; "item;name,x;tp" has two
  // semicolons against one comma and gives ';'.
  int commas = 0, semicolons = 0;
  bool quotedText = false;
  for (const char c : headerLine) {
    // A doubled quote inside quoted text toggles twice, so the count stays outside-quotes only.
    if (c == '"') quotedText = !quotedText;
    if (quotedText) continue;
    commas += c == ',';
    semicolons += c == ';';
  }
  return semicolons > commas ? ';' : ',';
}

std::string identifierCell(std::uint16_t value) {
  // kNoValue becomes an empty cell; readIdentifierCell reads an empty cell back as kNoValue.
  return value == kNoValue ? std::string() : std::to_string(value);
}

std::string trimmedName(std::string_view line) {
  std::string name = withoutLeadingBlanks(channelNameField(line));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// One line of a CSV file split into its cells; a quote left open is an
// error (no name spans lines).
struct CsvLine {
  std::vector<std::string> cells;
  bool unclosedQuote = false;
};

// A quote opens quoted mode anywhere in a cell, not only at its start; inside it, "" gives one
// quote and the separator stays in the cell. The result always has at least one cell: an empty
// line gives one empty cell and "a,,b" gives three.
CsvLine splitCsvLine(std::string_view line, char separator) {
  CsvLine result;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        cell += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      result.cells.push_back(std::move(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  result.cells.push_back(std::move(cell));
  // The line ended while still inside quotes; read turns this into a failure for the line.
  result.unclosedQuote = quoted;
  return result;
}

// Lowercases ASCII letters only; other bytes, such as UTF-8 sequences, pass unchanged.
std::string lowerTrimmed(std::string_view text) {
  std::string out = withoutLeadingBlanks(text);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// A cell of a number column: decimal, or hexadecimal after "0x".
Outcome<std::uint32_t> readCellNumber(std::string_view text, std::uint32_t max) {
  const std::string trimmedText = lowerTrimmed(text);
  // Lowercasing first means "0X1F" is taken too and reads as 31.
  if (trimmedText.rfind("0x", 0) == 0) {
    // "0x" with nothing after it, or followed by a lone "-", is refused here before the
    // hexadecimal reader sees it.
    if (trimmedText.size() == 2 || trimmedText.substr(2) == "-")
      return Failure{quoted(trimmedText) + " is not a number"};
    Outcome<std::uint32_t> number = readIdentifier(trimmedText.substr(2), NumberMode::Hexadecimal);
    // The range is checked after a successful hex read; with max 255, "0x100" fails as out of
    // range.
    if (number && *number > max)
      return Failure{trimmedText + " is out of range (0 to " + std::to_string(max) + ")"};
    return number;
  }
  return readDecimal(trimmedText, max);
}

Outcome<std::uint32_t> readFlagCell(std::string_view text) {
  // Any failure of readDecimal with limit 1 is reported with the one message, whatever the cell
  // held.
  Outcome<std::uint32_t> number = readDecimal(text, 1);
  if (!number) return Failure{quoted(text) + " is not 0 or 1"};
  return number;
}

// A cell of an identifier column: empty or "-" for none.
Outcome<std::uint32_t> readIdentifierCell(std::string_view text) {
  const std::string value = lowerTrimmed(text);
  // An empty cell or "-" (after trimming and lowercasing) means no identifier; anything else must
  // fit in 16 bits.
  if (value.empty() || value == "-") return std::uint32_t{kNoValue};
  return readCellNumber(value, 0xFFFF);
}

// The column of the field an edit refusal names.
Column columnOfRefusal(const EditRefusal& refusal) {
  // Any refusal field other than these two is reported against the item column.
  if (refusal.field == "Channel name") return Name;
  if (refusal.field == "TP (index)") return Tp;
  return Item;
}

// Reads a channel CSV onto a copy of the list: the header fixes the separator and the column
// order, each later row edits its channel in result_.rows straight away, and deletions and
// additions are only recorded to run after the whole file is read. The first failure stops every
// later step.
class CsvReader {
public:
  CsvReader(std::vector<ListRow> rows, const ChannelImage& image, int transponders)
      : image_(image), transponders_(transponders) {
    result_.rows = std::move(rows);
  }

  Outcome<ImportedChannels> read(std::string_view csv) {
    // The mark is removed before the UTF-8 check and before the header is split, so the first
    // column name is not prefixed with it.
    if (csv.substr(0, kUtf8Mark.size()) == kUtf8Mark) csv.remove_prefix(kUtf8Mark.size());
    // A file that is not UTF-8 is taken as Latin-1, as older spreadsheets
    // save; the reader then works on it in UTF-8 like on any other.
    std::string recoded;
    // recoded is declared outside the if because csv keeps viewing it after the if ends.
    if (!isUtf8(csv)) {
      recoded = latin1AsUtf8(csv);
      csv = recoded;
    }
    std::size_t start = 0;
    int lineNumber = 0;
    bool header = true;
    std::vector<bool> seen(result_.rows.size(), false);
    while (start < csv.size() && !failure_) {
      std::size_t end = csv.find('\n', start);
      if (end == std::string_view::npos) end = csv.size();
      std::string_view line = csv.substr(start, end - start);
      // After the last line start passes csv.size(), which ends the loop; a final line without
      // '\n' is still read.
      start = end + 1;
      ++lineNumber;
      // CRLF files lose the CR here, so it never reaches the last cell.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // A line that lowerTrimmed leaves empty is skipped, but lineNumber has already counted it,
      // so messages name the file's own lines.
      if (lowerTrimmed(line).empty()) continue;
      // The separator is fixed from the first non-blank line and used for every row after it.
      if (header) separator_ = detectSeparator(line);
      const CsvLine cells = splitCsvLine(line, separator_);
      if (cells.unclosedQuote) {
        fail(lineNumber, "a quoted cell is not closed");
      } else if (header) {
        readHeader(lineNumber, cells.cells);
        header = false;
      } else {
        readRow(lineNumber, cells.cells, seen);
      }
    }
    // A file with only blank lines, or none at all, fails here.
    if (!failure_ && header) failure_ = Failure{"The file holds no header row."};
    // Deletions run after every row has been read, so item numbers in all rows meant the list as
    // it was before any deletion.
    if (!failure_) deleteMarkedRows();
    // Additions come last and in file order; each addRow searches for an empty slot afresh, so two
    // new rows fill successive free slots.
    for (auto& [line, edit] : added_) {
      if (failure_) break;
      addRow(line, edit);
    }
    // On any failure the edited rows are dropped and the caller gets only the message.
    if (failure_) return std::move(*failure_);
    return std::move(result_);
  }

private:
  void fail(int line, const std::string& why) {
    failure_ = Failure{"Line " + std::to_string(line) + ": " + why};
  }
  void failCell(int line, std::size_t cell, const std::string& why) {
    // Column numbers are reported 1-based, followed by the name of that column as the header gave
    // it.
    failure_ = Failure{"Line " + std::to_string(line) + ", column " + std::to_string(cell + 1) +
                       " (" + kReadColumns[columns_[cell]] + "): " + why};
  }

  void readHeader(int line, const std::vector<std::string>& cells) {
    // The export writes the transponders beside the channels: a user may
    // well pick that file.
    if (std::any_of(cells.begin(), cells.end(),
                    [](const std::string& cell) { return lowerTrimmed(cell) == "frequency_mhz"; })) {
      fail(line, "this is a transponder CSV (it has a \"frequency_mhz\" column); only the "
                 "channel CSV can be applied, the transponders cannot be edited from a CSV yet");
      return;
    }
    // Every header cell must be a known name and appear once; only "item" is required, the other
    // columns may be left out.
    for (std::size_t i = 0; i < cells.size() && !failure_; ++i) {
      const std::string name = lowerTrimmed(cells[i]);
      const auto known = std::find(kReadColumns.begin(), kReadColumns.end(), name);
      if (known == kReadColumns.end()) {
        fail(line, "column " + std::to_string(i + 1) + " \"" + cells[i] +
                       "\" is none of item, name, favorite, parental, active, tp, sid, vpid, "
                       "apid, vecm, aecm, pcr, delete");
        return;
      }
      const auto column = static_cast<Column>(known - kReadColumns.begin());
      if (std::find(columns_.begin(), columns_.end(), column) != columns_.end()) {
        fail(line, "column \"" + name + "\" appears twice");
        return;
      }
      columns_.push_back(column);
    }
    if (std::find(columns_.begin(), columns_.end(), Item) == columns_.end())
      fail(line, "the header has no \"item\" column");
  }

  void readRow(int line, const std::vector<std::string>& cells, std::vector<bool>& seen) {
    // Each data row must have exactly as many cells as the header, since cells are matched to
    // columns by position.
    if (cells.size() != columns_.size()) {
      fail(line, "it has " + std::to_string(cells.size()) + " cells, the header " +
                     std::to_string(columns_.size()));
      return;
    }
    std::optional<int> item;
    ChannelEdit edit;
    bool doomed = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // An empty item cell leaves item unset, which makes the row a new channel.
      if (columns_[i] == Item && lowerTrimmed(cells[i]).empty()) continue;  // a new channel
      if (columns_[i] == Delete) {
        if (!readDeleteCell(line, i, cells[i], doomed)) return;
        continue;
      }
      if (!readCell(line, i, cells[i], item, edit)) return;
    }
    if (!item) {
      if (doomed) {
        failCell(line, itemCell(), "a row without an item adds a channel; it cannot delete one");
        return;
      }
      added_.emplace_back(line, edit);
      return;
    }
    // readNumberCell limits the item to 1 through the list length, so with 300 channels item 300
    // gives position 299, inside seen and rows.
    const int position = *item - 1;
    // seen keeps two rows from editing the same channel.
    if (seen[position]) {
      failCell(line, itemCell(), "channel " + std::to_string(*item) + " appears twice");
      return;
    }
    seen[position] = true;
    ListRow& row = result_.rows[position];
    // Comparing the row text before and after the edit counts only rows whose text actually
    // changed; a row repeating the current values is not counted.
    const std::string before = row.text;
    if (const std::optional<EditRefusal> refusal =
            image_.edit(row, position, edit, transponders_)) {
      const Column column = columnOfRefusal(*refusal);
      const auto cell = std::find(columns_.begin(), columns_.end(), column) - columns_.begin();
      failCell(line, static_cast<std::size_t>(cell), refusal->reason);
      return;
    }
    if (row.text != before) ++result_.changedRows;
    // A row marked for deletion still has its edit applied before deleteMarkedRows removes it.
    if (doomed) doomed_.push_back(position);
  }

  bool readDeleteCell(int line, std::size_t cell, const std::string& text, bool& doomed) {
    // An empty delete cell, like "0", keeps the channel.
    if (lowerTrimmed(text).empty()) return true;
    const Outcome<std::uint32_t> flag = readFlagCell(text);
    if (!flag) {
      failCell(line, cell, flag.message());
      return false;
    }
    doomed = *flag == 1;
    return true;
  }

  // The rows marked in the "delete" column leave the list, which closes up
  // behind them; item numbers meant the list as it was before.
  void deleteMarkedRows() {
    std::vector<bool> doomed(result_.rows.size(), false);
    for (const int position : doomed_) doomed[position] = true;
    std::size_t at = 0;
    // at walks the rows alongside erase_if, pairing each row with its old position: with five rows
    // and items 2 and 4 marked, three remain and old item 3 becomes item 2.
    std::erase_if(result_.rows, [&](const ListRow&) { return doomed[at++]; });
    // seen stops a position appearing twice, so doomed_ holds each deleted position once.
    result_.deletedRows = static_cast<int>(doomed_.size());
  }

  // A row without an item number: a new channel, active unless the row says
  // otherwise, in the first empty slot (appended when there is none).
  void addRow(int line, ChannelEdit edit) {
    if (!edit.tpIndex) {
      const auto tp = std::find(columns_.begin(), columns_.end(), Tp);
      // The message depends on whether the header has a "tp" column at all.
      fail(line, tp == columns_.end() ? "a new channel needs a \"tp\" column"
                                      : "a new channel needs its tp");
      return;
    }
    // Only a row that gave no active cell is made active; an explicit 0 keeps the new channel
    // inactive.
    if (!edit.active) edit.active = true;
    std::vector<ListRow>& rows = result_.rows;
    const auto empty = std::find_if(rows.begin(), rows.end(),
                                    [](const ListRow& row) { return !holdsChannel(row.text); });
    // With no empty slot, position equals rows.size(), the index the appended row will get, so the
    // edit sees its final position.
    const int position = static_cast<int>(empty - rows.begin());
    // The new row starts as a cleared line with the empty-slot tag, and the edit fills in its
    // fields.
    ListRow row{kEmptySlotTag, std::string(kClearedChannelLine)};
    if (const std::optional<EditRefusal> refusal = image_.edit(row, position, edit, transponders_)) {
      const Column column = columnOfRefusal(*refusal);
      const auto cell = std::find(columns_.begin(), columns_.end(), column) - columns_.begin();
      failCell(line, static_cast<std::size_t>(cell), refusal->reason);
      return;
    }
    // The row enters the list only after the edit succeeded, so a refused addition leaves rows
    // untouched.
    if (empty == rows.end())
      rows.push_back(std::move(row));
    else
      *empty = std::move(row);
    ++result_.addedRows;
  }

  bool readCell(int line, std::size_t cell, const std::string& text, std::optional<int>& item,
                ChannelEdit& edit) {
    const Column column = columns_[cell];
    if (column == Name) {
      // The apostrophe guard from export is removed first, then the UTF-8 name is converted to
      // Latin-1; a failed conversion fails the cell. Names are not trimmed.
      Outcome<std::string> name = utf8ToLatin1(withoutFormulaGuard(text));
      if (!name) {
        failCell(line, cell, name.message());
        return false;
      }
      edit.name = std::move(name).value();
      return true;
    }
    const Outcome<std::uint32_t> number = readNumberCell(column, text);
    if (!number) {
      failCell(line, cell, number.message());
      return false;
    }
    if (column == Item) {
      item = static_cast<int>(*number);
    } else if (column == Favorite || column == Parental || column == Active) {
      std::optional<bool>& flag = column == Favorite   ? edit.favourite
                                  : column == Parental ? edit.parental
                                                       : edit.active;
      // The flag cells hold 0 or 1 here, since readFlagCell accepted them.
      flag = *number == 1;
    } else if (column == Tp) {
      edit.tpIndex = static_cast<int>(*number);
    } else {
      // Sid maps to index 0 and Pcr to 5, the order channelsCsv writes the identifiers in; the
      // value is at most 0xFFFF or kNoValue, so the cast keeps it.
      edit.identifiers[column - Sid] = static_cast<std::uint16_t>(*number);
    }
    return true;
  }

  Outcome<std::uint32_t> readNumberCell(Column column, std::string_view text) const {
    if (column == Favorite || column == Parental || column == Active) return readFlagCell(text);
    // A transponder index must fit one byte: 0 to 255, decimal or "0x" hexadecimal.
    if (column == Tp) return readCellNumber(text, 255);
    if (column != Item) return readIdentifierCell(text);
    const std::size_t count = result_.rows.size();
    // Items are decimal only and at most the list length; 0 is refused, and the list length is
    // added to the message when the list is not empty.
    Outcome<std::uint32_t> number = readDecimal(text, static_cast<std::uint32_t>(count));
    if (number && *number == 0) number = Failure{"items count from 1"};
    if (!number && count > 0)
      number = Failure{number.message() + " (the list has " + std::to_string(count) + " channels)"};
    return number;
  }

  // readHeader makes sure the header has an item column, so this always finds one.
  std::size_t itemCell() const {
    return static_cast<std::size_t>(std::find(columns_.begin(), columns_.end(), Item) -
                                    columns_.begin());
  }

  const ChannelImage& image_;
  const int transponders_;
  std::vector<Column> columns_;
  // Filled by readRow, emptied into the list by deleteMarkedRows after reading.
  std::vector<int> doomed_;                         // positions the "delete" column names
  // Each new channel keeps its line so addRow can name it in a failure.
  std::vector<std::pair<int, ChannelEdit>> added_;  // rows without an item, by line
  char separator_ = ',';
  ImportedChannels result_;
  // Checked by read between lines; once set, no later line, deletion or addition runs.
  std::optional<Failure> failure_;  // the first bad line or cell ends the reading
};

}  // namespace

std::string channelsCsv(const std::vector<ListRow>& channels, const ChannelImage& image,
                        const CsvStyle& style) {
  const char sep = style.separator;
  std::string csv = headerRow(kChannelColumns.data(), kChannelColumns.size(), style);
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const ListRow& row = channels[i];
    // Rows without a record are skipped, but i still counts them, so each item written is the
    // row's list position, the number import expects.
    const std::optional<ChannelRecord> record = image.recordOf(row);
    if (!record) continue;
    // The stored Latin-1 name is trimmed, turned into UTF-8 and then quoted or guarded as csvCell
    // decides.
    csv += std::to_string(i + 1) + sep + csvCell(latin1AsUtf8(trimmedName(row.text)), sep) + sep +
           (channelFavourite(row.text) ? '1' : '0') + sep +
           (channelParental(row.text) ? '1' : '0') + sep + (channelActive(row.text) ? '1' : '0') +
           sep + std::to_string(record->tpIndex);
    for (const std::uint16_t value :
         {record->sid, record->vpid, record->apid, record->vecm, record->aecm, record->pcr})
      csv += sep + identifierCell(value);
    csv += '\n';
  }
  return csv;
}

std::string transpondersCsv(const std::vector<ListRow>& transponders, const ChannelImage& image,
                            const CsvStyle& style) {
  static constexpr const char* kColumns[] = {
      "item",     "frequency_mhz",    "frequency_value", "tid",         "nid",
      "channels", "symbol_rate_code", "fec_code",        "tuning_flags"};
  const char sep = style.separator;
  std::string csv = headerRow(kColumns, std::size(kColumns), style);
  const std::vector<std::uint8_t>& bytes = image.bytes();
  for (const ListRow& row : transponders) {
    // The low bits below kTransponderRowBit are the record's offset into the image bytes.
    const std::uint32_t offset = row.tag & (kTransponderRowBit - 1);
    // Rows are kept only when their top byte equals kTransponderRowBit exactly, they are not the
    // empty-channel tag, and the whole record lies inside the image; the sum is done in 64 bits.
    if ((row.tag & 0xFF000000u) != kTransponderRowBit || row.tag == kEmptyChannelTag ||
        std::uint64_t{offset} + kTransponderRecordSize > bytes.size())
      continue;
    const TransponderRecord t =
        TransponderRecord::decode(std::span<const std::uint8_t, kTransponderRecordSize>(
            &bytes[offset], kTransponderRecordSize));
    char megahertz[32];
    const std::uint64_t khz = displayedFrequencyKhz(t);
    // The kilohertz value is shown as megahertz with three decimals: 1234567 kHz becomes
    // "1234.567".
    std::snprintf(megahertz, sizeof megahertz, "%llu.%03llu",
                  static_cast<unsigned long long>(khz / 1000),
                  static_cast<unsigned long long>(khz % 1000));
    // The item here is the transponder number read from the row text, not its position in the
    // list.
    csv += std::to_string(transponderNumber(row.text)) + sep + megahertz + sep +
           std::to_string(t.frequency) + sep + identifierCell(t.tid) + sep + identifierCell(t.nid) +
           sep + std::to_string(t.channels) + sep + std::to_string(t.symbolRateCode) + sep +
           std::to_string(t.fecCode) + sep + std::to_string(t.tuningFlags) + '\n';
  }
  return csv;
}

std::string transpondersCsvName(const std::string& channelsCsvPath) {
  return nameWithSuffix(channelsCsvPath, "-transponders");
}

Outcome<ImportedChannels> importChannelsCsv(std::string_view csv, std::vector<ListRow> channels,
                                            const ChannelImage& image, int transponders) {
  // Each import builds a fresh reader, so no header, separator or failure carries over between
  // files.
  return CsvReader(std::move(channels), image, transponders).read(csv);
}

}  // namespace quorix
