// SPDX-License-Identifier: GPL-2.0-or-later
#include "IniFile.h"

#include "FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace quorix {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text) {
  // A '\r' counts as a blank here: in a file of "\n" lines a stray CR stays
  // in the line, but never in a name or a value.
  constexpr std::string_view blanks = " \t\r";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// What one line is.
struct LineKind {
  enum Kind { Other, Heading, Key } kind = Other;
  std::string_view name;   // section or key
  std::string_view value;  // of a key line
};

LineKind classify(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.empty() || text.front() == ';' || text.front() == '#') return {};
  if (text.front() == '[') {
    const auto close = text.find(']');
    if (close != std::string_view::npos)
      return {LineKind::Heading, trimmed(text.substr(1, close - 1)), {}};
  }
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view key = trimmed(text.substr(0, equals));
  if (key.empty()) return {};
  return {LineKind::Key, key, trimmed(text.substr(equals + 1))};
}

std::string oneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') line.push_back(c);
  return line;
}

std::string systemReason(int error) { return std::strerror(error); }

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
  IniDocument document;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    document.byteOrderMark_ = true;
    text.remove_prefix(kByteOrderMark.size());
  }
  // The first line's break is the file's. A file of one unterminated line
  // ending in CR counts as CR LF, so that writing it back (with a break)
  // and reading it again gives the same line.
  const auto firstBreak = text.find('\n');
  const bool crlf = firstBreak == std::string_view::npos
                        ? !text.empty() && text.back() == '\r'
                        : firstBreak > 0 && text[firstBreak - 1] == '\r';
  if (crlf) document.lineBreak_ = "\r\n";
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only a file of CR LF lines loses the CR; elsewhere it is content and
    // stays, so that writing the document back changes nothing.
    if (crlf && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    document.lines_.emplace_back(line);
  }
  return document;
}

std::size_t IniDocument::findSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const LineKind kind = classify(lines_[i]);
    if (kind.kind == LineKind::Heading && sameName(kind.name, section)) return i;
  }
  return std::string::npos;
}

std::size_t IniDocument::findKey(std::size_t heading, std::string_view key) const {
  for (std::size_t i = heading + 1; i < lines_.size(); ++i) {
    const LineKind kind = classify(lines_[i]);
    if (kind.kind == LineKind::Heading) break;
    if (kind.kind == LineKind::Key && sameName(kind.name, key)) return i;
  }
  return std::string::npos;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
  const std::size_t heading = findSection(section);
  if (heading == std::string::npos) return std::nullopt;
  const std::size_t line = findKey(heading, key);
  if (line == std::string::npos) return std::nullopt;
  return std::string(classify(lines_[line]).value);
}

std::string IniDocument::valueOr(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  std::optional<std::string> found = value(section, key);
  return found ? *found : std::string(fallback);
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = oneLine(key);
  line += '=';
  line += oneLine(value);
  const std::size_t heading = findSection(section);
  if (heading == std::string::npos) {
    if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.emplace_back();
    std::string heading = "[";
    heading += oneLine(section);
    heading += ']';
    lines_.push_back(std::move(heading));
    lines_.push_back(std::move(line));
    return;
  }
  const std::size_t existing = findKey(heading, key);
  if (existing != std::string::npos) {
    lines_[existing] = std::move(line);
    return;
  }
  // After the section's last key line, so that blank lines and comments
  // that lead into the next section stay in front of it.
  std::size_t insertAt = heading + 1;
  for (std::size_t i = heading + 1; i < lines_.size(); ++i) {
    const LineKind kind = classify(lines_[i]);
    if (kind.kind == LineKind::Heading) break;
    if (kind.kind == LineKind::Key) insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
}

std::string IniDocument::text() const {
  std::string text;
  if (byteOrderMark_) text += kByteOrderMark;
  for (const std::string& line : lines_) {
    text += line;
    text += lineBreak_;
  }
  return text;
}

IniLoad loadIniFile(const std::string& path) {
  IniLoad load;
  // Non-blocking, so that a FIFO in the file's place cannot hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return load;  // Missing
    load.status = IniLoad::Failed;
    load.error = systemReason(errno);
    return load;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    load.status = IniLoad::Failed;
    load.error = "not a regular file";
    return load;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      load.status = IniLoad::Failed;
      load.error = systemReason(errno);
      break;
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > kMaxIniFileBytes) {
      load.status = IniLoad::Failed;
      load.error = "larger than a settings file can be";
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (load.status == IniLoad::Failed) return load;
  load.status = IniLoad::Loaded;
  load.document = IniDocument::parse(text);
  return load;
}

bool saveIniFile(const std::string& path, const IniDocument& document, std::string& error) {
  // A file the user made read-only is not replaced: saveFile refuses it.
  const std::string text = document.text();
  const IoStatus saved =
      saveFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!saved) error = systemReason(saved.systemError);
  return saved.ok();
}

}  // namespace quorix
