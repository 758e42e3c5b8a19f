// SPDX-License-Identifier: GPL-2.0-or-later
#include "ClipboardText.h"

#include <algorithm>

#include "EditorTexts.h"
#include "HexField.h"
#include "HexText.h"

namespace quorix {

std::string hexClipboardText(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Each byte takes two digits and one separator.
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Every byte except the first is preceded by a separator, and each sixteenth byte starts a new
    // line. For example, 17 bytes give one full line, then "\n" and the seventeenth byte, with no
    // trailing separator.
    if (i > 0) text.push_back(i % 16 == 0 ? '\n' : ' ');
    char pair[2];
    putHexDigits(pair, bytes[i], 2);
    text.append(pair, 2);
  }
  return text;
}

std::string cArrayText(const std::vector<std::uint8_t>& bytes) {
  std::string text = "const unsigned char data[" + std::to_string(bytes.size()) + "] = {";
  // Each byte takes at most six characters, as in "\n    0x41," at a line start or " 0x41,"
  // elsewhere.
  text.reserve(text.size() + bytes.size() * 6 + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Twelve bytes go on each line, the line indented four spaces. Every byte, the last one
    // included, is followed by a comma.
    text += i % 12 == 0 ? "\n    0x" : " 0x";
    char pair[2];
    putHexDigits(pair, bytes[i], 2);
    text.append(pair, 2);
    text.push_back(',');
  }
  text += "\n};\n";
  return text;
}

Outcome<std::vector<std::uint8_t>> parseHexClipboardText(std::string_view text) {
  // A C array: only what lies between the braces is bytes.
  if (const auto open = text.find('{'); open != std::string_view::npos) {
    const auto close = text.find('}', open);
    if (close == std::string_view::npos)
      return Failure{"The pasted C array has no closing brace; nothing was pasted."};
    text = text.substr(open + 1, close - open - 1);
  }
  std::vector<std::uint8_t> bytes;
  auto separator = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
  };
  std::size_t at = 0;
  while (at < text.size()) {
    if (separator(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !separator(text[end])) ++end;
    std::string_view group = text.substr(at, end - at);
    // The prefix is removed only when something follows it, so a bare "0x" stays as it is and
    // fails the digit test below.
    if (group.size() > 2 && group[0] == '0' && (group[1] == 'x' || group[1] == 'X'))
      group.remove_prefix(2);
    // A group must be an even number of hex digits. For example, "4142" gives two bytes and "414"
    // is refused.
    const bool digitsOnly = !group.empty() && group.size() % 2 == 0 &&
                            std::all_of(group.begin(), group.end(), isHexDigitKey);
    if (!digitsOnly)
      return Failure{"The pasted text is not hex bytes (at \"" +
                     std::string(text.substr(at, std::min<std::size_t>(end - at, 20))) +
                     "\"); nothing was pasted."};
    for (std::size_t i = 0; i < group.size(); i += 2)
      bytes.push_back(
          static_cast<std::uint8_t>(hexDigitValue(group[i]) << 4 | hexDigitValue(group[i + 1])));
    at = end;
  }
  // Empty text, text of separators only, or empty braces leaves no bytes and is refused.
  if (bytes.empty()) return Failure{"The clipboard holds no bytes to paste."};
  return bytes;
}

std::string clipboardLimitText(std::uint64_t bytes) {
  // Both amounts are written in the same form through byteCountText.
  return "That is " + byteCountText(bytes) + "; the clipboard takes at most " +
         byteCountText(kClipboardLimit) +
         " at once. For more, save the range to a file (Save with an offset and a length) and "
         "load it where it belongs (Open with an offset).";
}

}  // namespace quorix
