// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// A settings file of the INI kind, read and written the way the classic
// profile functions do it, so files written by other tools keep working:
//
// - "[Name]" starts a section; sections and keys are found by name without
//   regard to (ASCII) case; when a name occurs twice, the first one counts;
// - "key=value": key and value lose the blanks around them, and nothing else
//   in a value is interpreted (no escapes, no quotes: backslashes in
//   paths stay backslashes, which is why we do not use QSettings here);
// - lines starting with ';' or '#', and every line that is neither a
//   heading nor a key line, are kept as they are and never match a key.
//
// Any byte sequence is a document, so parse() cannot fail. Writing a value
// changes one line (or adds one, or adds a section at the end); every other
// line, unknown ones included, is written back byte for byte.
class IniDocument {
public:
  IniDocument() = default;
  static IniDocument parse(std::string_view text);

  // The value of the first line of `key` in the first section `section`;
  // empty when the section or the key is not there.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::string valueOr(std::string_view section, std::string_view key,
                      std::string_view fallback) const;

  // Sets the value: an existing key line is replaced by "key=value" (the
  // key spelled as given here); a new key goes after the last key line of
  // its section; a new section goes at the end. A value is one line: line
  // breaks in it are dropped.
  void setValue(std::string_view section, std::string_view key, std::string_view value);

  // The document as text: every line ended by the line break the parsed
  // text used on its first line (a new document uses "\n").
  std::string text() const;
  const std::vector<std::string>& lines() const { return lines_; }

private:
  // Index of the heading line of `section`, or npos.
  std::size_t findSection(std::string_view section) const;
  // Index of the key line within the section whose heading is at `heading`, or npos.
  std::size_t findKey(std::size_t heading, std::string_view key) const;

  std::vector<std::string> lines_;
  std::string lineBreak_ = "\n";
  bool byteOrderMark_ = false;
};

// Reading and writing the file itself.
struct IniLoad {
  enum Status { Loaded, Missing, Failed } status = Missing;
  IniDocument document;  // empty unless Loaded
  std::string error;     // why, when Failed
};
// Larger files are not settings files; they are refused (Failed), not read.
inline constexpr std::size_t kMaxIniFileBytes = 4 * 1024 * 1024;
IniLoad loadIniFile(const std::string& path);

// Writes the document so that a crash or a full disk leaves either the old
// file or the whole new one, never a part (base's saveFile: a temporary file
// beside it, synced and renamed over it; a symbolic link is followed and
// stays). A file without write permission is left alone. False, with the
// system's reason in `error`, when nothing was written.
bool saveIniFile(const std::string& path, const IniDocument& document, std::string& error);

}  // namespace quorix
