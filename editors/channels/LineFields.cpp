// SPDX-License-Identifier: GPL-2.0-or-later
#include "LineFields.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace quorix {

namespace {

// Indexed by the symbol-rate code. Codes outside the table are shown in hex instead.
constexpr std::array<int, 16> kSymbolRates = {22000, 27195, 27500, 29900, 30000, 28000,
                                              25550, 18056, 20000, 27800, 26000, 25500,
                                              24000, 24500, 19540, 0};
constexpr std::array<const char*, 6> kFecRates = {"1/2", "2/3", "3/4", "5/6", "7/8", "8/9"};

// Only the low 8 bits are printed, as two upper-case digits: -1 gives "FF".
std::string hexByte(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%2.2X", value & 0xFF);
  return text;
}

}  // namespace

// Columns are 1-based and inclusive, and substr clips at the line's end. For "ABCDE", columns 4 to
// 8 give "DE"; a start past the end gives an empty view.
std::string_view lineColumns(std::string_view line, int from, int to) {
  if (from < 1 || to < from || static_cast<std::size_t>(from) > line.size()) return {};
  return line.substr(from - 1, to - from + 1);
}

int columnNumber(std::string_view line, int from, int to) {
  std::string_view text = lineColumns(line, from, to);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // At most 9 digits keeps the value below INT_MAX. A sign or an inner blank gives -1, so " 42 "
  // reads as 42 but "4 2" does not.
  if (text.empty() || text.size() > 9) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "a;b;c" gives "a" and "b". A line with no ';' gives no fields, and ";;" gives two empty ones.
std::vector<std::string_view> lineFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t at = line.find(';'); at != std::string_view::npos; at = line.find(';', start)) {
    fields.push_back(line.substr(start, at - start));
    start = at + 1;
  }
  return fields;
}

std::string symbolRateText(int code) {
  if (code >= 0 && code < static_cast<int>(kSymbolRates.size()))
    return std::to_string(kSymbolRates[code]);
  // Code 16 shows as " 0x10 ?". Code 15 reads the table's last entry and shows "0".
  return " 0x" + hexByte(code) + " ?";
}

std::string fecText(int code) {
  if (code >= 0 && code < static_cast<int>(kFecRates.size())) return kFecRates[code];
  return hexByte(code) + "?";
}

// Bits 0 to 3 each choose one of two labels, and any bit in the high nibble appends the whole byte
// in hex. 0x06 gives "Off/Down  H  C  LNB-1".
std::string tuningFlagsText(int flags) {
  std::string text = (flags & 1) ? " On/Up  " : "Off/Down";
  text += (flags & 2) ? "  H" : "  V";
  text += (flags & 4) ? "  C" : "  Ku";
  text += (flags & 8) ? "  LNB-2" : "  LNB-1";
  if (flags & 0xF0) text += "  " + hexByte(flags);
  return text;
}

std::string withoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace quorix
