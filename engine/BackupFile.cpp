// SPDX-License-Identifier: GPL-2.0-or-later
#include "BackupFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "HexText.h"

namespace quorix {

namespace {

// Length of the magic without the terminating NUL that sizeof counts in the array.
constexpr size_t kMagicLength = sizeof kBackupMagic - 1;
// A header is a few lines per area; anything longer is no backup of ours.
constexpr size_t kMaxHeader = 16 * 1024;

// Each entry is the CRC of one byte value after eight reflected shift steps, so crc32 looks up a
// whole byte at a time instead of shifting bit by bit.
std::array<uint32_t, 256> crcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// CRC-32 as zip and PNG compute it, so any tool can check a backup.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0) {
  // A function-local static, so the table is built once, on the first call.
  static const std::array<uint32_t, 256> table = crcTable();
  // Inverting on entry and exit lets a caller pass an earlier result as `crc` to continue over
  // further bytes; 0 starts a fresh checksum.
  crc = ~crc;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// The field names written here are the ones parseFields accepts, and parseLine requires all four
// on an area line.
std::string areaLine(const BackupArea& a) {
  return "area: " + std::to_string(a.area) + " offset " + hex8(a.offset) + " size " +
         hex8(a.bytes.size()) + " bus " + hex8(a.busAddress) + " crc32 " + hex8(crc32(a.bytes));
}

// Flash areas are joined in list order; takeAreas cuts the content back in the order of the
// header's area lines, which encodeBackup writes in this same order.
std::vector<uint8_t> contentOf(const Backup& backup) {
  if (backup.kind == BackupKind::Eeprom) return backup.eeprom;
  std::vector<uint8_t> content;
  for (const BackupArea& a : backup.areas) content.insert(content.end(), a.bytes.begin(), a.bytes.end());
  return content;
}

Failure damaged(const std::string& what) {
  return Failure{"the backup is damaged (" + what + ")"};
}

// Accepts one to eight hex digits, which cannot overflow 32 bits, and upper-case only: "1F" gives
// 31, "1f" is refused.
bool parseHex(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

// "offset 00010000 size ..." pairs after the first word of a line.
struct Fields {
  // -1 marks a number not read; takeAreas refuses any negative area number.
  int number = -1;
  uint32_t offset = 0, size = 0, bus = 0, crc = 0;
  bool hasOffset = false, hasSize = false, hasBus = false, hasCrc = false;
};

// After the optional leading number the text must be name and value pairs: a name without a value,
// a value that is not hex or an unknown name fails. A name given twice keeps the last value;
// absent names are left for the caller to check through the has flags.
bool parseFields(const std::string& text, bool numbered, Fields& fields) {
  std::istringstream in(text);
  if (numbered && !(in >> fields.number)) return false;
  std::string name, value;
  while (in >> name) {
    if (!(in >> value)) return false;
    uint32_t v = 0;
    if (!parseHex(value, v)) return false;
    if (name == "offset") fields.offset = v, fields.hasOffset = true;
    else if (name == "size") fields.size = v, fields.hasSize = true;
    else if (name == "bus") fields.bus = v, fields.hasBus = true;
    else if (name == "crc32") fields.crc = v, fields.hasCrc = true;
    else return false;
  }
  return true;
}

struct Header {
  Backup backup;
  std::vector<Fields> areas;
  Fields eeprom, content;
  bool hasKind = false, hasEeprom = false, hasContent = false;
};

// A line without ": " is taken whole as its key with an empty value. Any unknown key fails the
// header, and a repeated key overwrites the earlier value, except area lines, which accumulate.
Outcome<> parseLine(const std::string& line, Header& h) {
  const size_t colon = line.find(": ");
  const std::string key = colon == std::string::npos ? line : line.substr(0, colon);
  const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
  Backup& b = h.backup;
  if (key == "kind") {
    if (value != "flash" && value != "eeprom") return damaged("kind " + value);
    b.kind = value == "flash" ? BackupKind::Flash : BackupKind::Eeprom;
    h.hasKind = true;
  } else if (key == "board") {
    b.board = value;
  } else if (key == "board-selection") {
    if (value.size() != 1 || value[0] < '0' || value[0] > '9') return damaged("board-selection");
    b.boardSelection = value[0] - '0';
  } else if (key == "chip") {
    b.chip = value;
  } else if (key == "firmware") {
    b.firmware = value;
  } else if (key == "saved") {
    b.saved = value;
  } else if (key == "area") {
    Fields f;
    if (!parseFields(value, true, f) || !f.hasOffset || !f.hasSize || !f.hasBus || !f.hasCrc)
      return damaged("line \"" + line + "\"");
    h.areas.push_back(f);
  } else if (key == "eeprom") {
    if (!parseFields(value, false, h.eeprom) || !h.eeprom.hasSize || !h.eeprom.hasCrc)
      return damaged("line \"" + line + "\"");
    h.hasEeprom = true;
  } else if (key == "content") {
    if (!parseFields(value, false, h.content) || !h.content.hasSize || !h.content.hasCrc)
      return damaged("line \"" + line + "\"");
    h.hasContent = true;
  } else {
    return damaged("unknown line \"" + line + "\"");
  }
  return succeeded();
}

// Splits the content into the areas the header names, checking each.
Outcome<> takeAreas(Header& h, std::span<const uint8_t> content) {
  size_t at = 0;
  for (const Fields& f : h.areas) {
    // Written as a subtraction so that at plus size cannot overflow; at never exceeds the content
    // size. Example: 0x100 content bytes and areas of 0x80 and 0x90 leave 0x80 for the second, so
    // it fails.
    if (f.number < 0 || content.size() - at < f.size) return damaged("area sizes");
    BackupArea area{f.number, f.offset, f.bus, {content.begin() + at, content.begin() + at + f.size}};
    if (crc32(area.bytes) != f.crc)
      return damaged("the bytes of area " + std::to_string(f.number) + " do not match their checksum");
    at += f.size;
    h.backup.areas.push_back(std::move(area));
  }
  // Bytes left over after the last area also count as damage.
  if (at != content.size()) return damaged("area sizes");
  return succeeded();
}

}  // namespace

// Header lines as text, then the raw content; decodeBackup reads back exactly these keys and stops
// at the end line.
std::vector<uint8_t> encodeBackup(const Backup& backup) {
  const std::vector<uint8_t> content = contentOf(backup);
  std::string header = kBackupMagic;
  header += std::string("kind: ") + (backup.kind == BackupKind::Flash ? "flash" : "eeprom") + "\n";
  header += "board: " + backup.board + "\n";
  header += "board-selection: " + std::to_string(backup.boardSelection) + "\n";
  header += "chip: " + backup.chip + "\n";
  header += "firmware: " + backup.firmware + "\n";
  header += "saved: " + backup.saved + "\n";
  if (backup.kind == BackupKind::Flash)
    for (const BackupArea& a : backup.areas) header += areaLine(a) + "\n";
  else
    header += "eeprom: size " + hex8(backup.eeprom.size()) + " crc32 " + hex8(crc32(backup.eeprom)) + "\n";
  header += "content: size " + hex8(content.size()) + " crc32 " + hex8(crc32(content)) + "\n";
  header += "end\n";
  std::vector<uint8_t> file(header.begin(), header.end());
  file.insert(file.end(), content.begin(), content.end());
  return file;
}

// Reads header lines up to the one that is just "end", then checks the remaining bytes against the
// content line's size and checksum before splitting them by kind.
Outcome<Backup> decodeBackup(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMagicLength || std::memcmp(bytes.data(), kBackupMagic, kMagicLength) != 0)
    return Failure{"not a backup (it does not start with \"QUORIX BACKUP 1\")"};
  Header h;
  size_t at = kMagicLength;
  bool ended = false;
  while (!ended) {
    const uint8_t* start = bytes.data() + at;
    const void* newline = std::memchr(start, '\n', bytes.size() - at);
    // A missing newline, or a header that has run past kMaxHeader, is refused; the limit is
    // checked at the start of each line.
    if (newline == nullptr || at > kMaxHeader) return damaged("the header has no end");
    const std::string line(reinterpret_cast<const char*>(start),
                           static_cast<size_t>(static_cast<const uint8_t*>(newline) - start));
    at += line.size() + 1;
    if (line == "end") {
      ended = true;
    } else if (const Outcome<> parsed = parseLine(line, h); !parsed) {
      return Failure{parsed.message()};
    }
  }
  // Kind and content lines are required, and so is a non-empty board name.
  if (!h.hasKind || !h.hasContent || h.backup.board.empty()) return damaged("header lines missing");
  const std::span<const uint8_t> content = bytes.subspan(at);
  // The size must match exactly, so bytes after the content fail as well.
  if (content.size() != h.content.size) return damaged("it holds " + std::to_string(content.size()) + " bytes of " + std::to_string(h.content.size));
  if (crc32(content) != h.content.crc) return damaged("the bytes do not match their checksum");
  if (h.backup.kind == BackupKind::Eeprom) {
    // An EEPROM backup needs its eeprom line, no area lines, and the same size there as in the
    // content line.
    if (!h.hasEeprom || !h.areas.empty() || h.eeprom.size != content.size())
      return damaged("EEPROM size");
    h.backup.eeprom.assign(content.begin(), content.end());
  } else {
    if (h.hasEeprom || h.areas.empty()) return damaged("no areas");
    if (const Outcome<> taken = takeAreas(h, content); !taken) return Failure{taken.message()};
  }
  return std::move(h.backup);
}

// The whole file is read into memory; every failure message is prefixed with the path.
Outcome<Backup> readBackupFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{path + ": " + std::strerror(errno)};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Failure{path + ": the file cannot be read"};
  Outcome<Backup> backup = decodeBackup(bytes);
  if (!backup) return Failure{path + ": " + backup.message()};
  return backup;
}

// Checks only the magic: a file shorter than it, or one that cannot be opened, gives false without
// decoding anything.
bool isBackupFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char start[kMagicLength] = {};
  return in.read(start, kMagicLength) && std::memcmp(start, kBackupMagic, kMagicLength) == 0;
}

// For example "flash areas 0 2 3", in the order the areas are held.
std::string backupContentText(const Backup& backup) {
  if (backup.kind == BackupKind::Eeprom) return "EEPROM";
  std::string text = "flash areas";
  for (const BackupArea& a : backup.areas) text += " " + std::to_string(a.area);
  return text;
}

uint64_t backupContentSize(const Backup& backup) { return contentOf(backup).size(); }

}  // namespace quorix
