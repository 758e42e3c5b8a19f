// SPDX-License-Identifier: GPL-2.0-or-later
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

// A whole field (blanks around it allowed) read as a decimal number, or -1.
inline int fieldNumber(std::string_view field) {
  return columnNumber(field, 1, static_cast<int>(field.size()));
}

// Channel lines: each field's text as the line shows it. These are the only
// places that know where a field stands.
inline std::string_view channelNameField(std::string_view line) { return lineColumns(line, 1, 16); }
inline std::string_view channelCategoryField(std::string_view line) {
  return lineColumns(line, 18, 18);
}
enum class ChannelFlag { Favourite, Parental, Active };
inline std::string_view channelFlagField(std::string_view line, ChannelFlag flag) {
  const int column = 20 + 2 * static_cast<int>(flag);
  return lineColumns(line, column, column);
}
inline std::string_view channelTpField(std::string_view line) { return lineColumns(line, 26, 28); }
// `which` counts SID, VPID, APID, VECM, AECM, PCR from 0.
inline std::string_view channelIdentifierField(std::string_view line, int which) {
  const int column = 30 + 6 * which;
  return lineColumns(line, column, column + 4);
}

inline int channelTpIndex(std::string_view line) { return fieldNumber(channelTpField(line)); }
inline int channelCategoryDigit(std::string_view line) {
  return fieldNumber(channelCategoryField(line));
}
inline bool channelFavourite(std::string_view line) {
  return channelFlagField(line, ChannelFlag::Favourite) == "1";
}
inline bool channelParental(std::string_view line) {
  return channelFlagField(line, ChannelFlag::Parental) == "1";
}
inline bool channelActive(std::string_view line) {
  return channelFlagField(line, ChannelFlag::Active) == "1";
}
// A row whose TP field is not 255 holds a channel; empty slots and cleared
// channels do not.
inline bool holdsChannel(std::string_view line) { return channelTpField(line) != "255"; }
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
