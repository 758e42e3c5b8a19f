#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// Reading the fixed-column lines back: the list commands, the search and the
// views all work on character positions of the lines, never on the records.
// Positions below are 1-based, as the columns are counted.

// Characters `from`..`to` of `line`, shorter or empty where the line ends.
std::string_view lineColumns(std::string_view line, int from, int to);
// The columns read as a decimal number (blanks around it allowed), or -1 when
// they do not hold one.
int columnNumber(std::string_view line, int from, int to);
// The pieces of a line between its ";" separators (the text after the last
// ";" is not a field).
std::vector<std::string_view> lineFields(std::string_view line);

// Channel lines.
inline int channelTpIndex(std::string_view line) { return columnNumber(line, 26, 28); }
inline int channelCategoryDigit(std::string_view line) { return columnNumber(line, 18, 18); }
inline bool channelFavourite(std::string_view line) { return lineColumns(line, 20, 20) == "1"; }
inline bool channelParental(std::string_view line) { return lineColumns(line, 22, 22) == "1"; }
inline bool channelActive(std::string_view line) { return lineColumns(line, 24, 24) == "1"; }
// Positions 66-70: the channel-list position a copied row carries on the
// transponder page.
inline int copiedChannelPosition(std::string_view line) { return columnNumber(line, 66, 70); }

// Transponder lines.
inline int transponderNumber(std::string_view line) { return columnNumber(line, 1, 4); }

// What the transponder page draws for the numeric codes of a line.
std::string symbolRateText(int code);
std::string fecText(int code);
std::string tuningFlagsText(int flags);

// Without the leading blanks, as the edit panel shows a field.
std::string withoutLeadingBlanks(std::string_view text);

std::string upperCase(std::string_view text);

}  // namespace quorix
