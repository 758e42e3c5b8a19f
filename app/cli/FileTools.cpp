// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileTools.h"

#include <cstdio>
#include <ostream>

#include "FileByteSource.h"
#include "RangeTools.h"

namespace quorix {

// Returns 2 before any search when the pattern builds to no bytes or the file will not open. After
// the search it returns 2 on a read error, and result lines already written stay on `out`.
// Otherwise it returns 0 when at least one match was found and 1 when none was.
int findInFile(PatternMode mode, const std::string& text, const std::string& file,
               std::uint32_t baseAddress, std::ostream& out, std::ostream& err) {
  const std::vector<std::uint8_t> pattern = buildPattern(mode, text);
  if (pattern.empty()) {
    err << "quorix-cli: the pattern '" << text << "' holds no byte to search for\n";
    return 2;
  }
  FileByteSource source;
  if (IoStatus s = source.openForReading(file); !s) {
    err << "quorix-cli: " << file << ": " << s.message() << "\n";
    return 2;
  }
  // Each match is written the moment findAll reports it. The offset is narrowed to 32 bits before
  // resultLine adds the base address to it.
  const ScanResult result =
      findAll(source, pattern, [&](std::uint64_t offset, std::string_view context) {
        out << resultLine(baseAddress, static_cast<std::uint32_t>(offset), context) << '\n';
      });
  if (result.readError != 0) {
    err << "quorix-cli: " << file << ": " << IoStatus::failure(result.readError).message() << "\n";
    return 2;
  }
  out << searchStatusLine(result.matches) << '\n';
  return result.matches > 0 ? 0 : 1;
}

int compareInFiles(const std::string& reference, const std::string& working, std::uint32_t from,
                   std::uint64_t to, std::uint32_t baseAddress, std::ostream& out,
                   std::ostream& err) {
  // This check has to come first because `from - baseAddress` below is unsigned. With base 0x1000
  // and from 0x800, that subtraction would wrap to a huge offset.
  if (from < baseAddress) {
    err << "quorix-cli: Start address must be higher or equal to Base address !\n";
    return 2;
  }
  FileByteSource a, b;
  for (auto [source, name] : {std::pair{&a, &reference}, std::pair{&b, &working}})
    if (IoStatus s = source->openForReading(*name); !s) {
      err << "quorix-cli: " << *name << ": " << s.message() << "\n";
      return 2;
    }
  // `to` is made file-relative in the same way as `from`. Example: base 0x1000 and to 0x3000 give
  // end 0x2000; a `to` at or below the base gives end 0.
  const std::uint64_t end = to > baseAddress ? to - baseAddress : 0;
  const IntegrityResult result = compareFiles(
      a, b, from - baseAddress, end,
      [&](std::uint64_t offset, std::uint8_t inReference, std::uint8_t inWorking) {
        // The window's result line, then both bytes, so a script
        // sees what changed as well as where.
        char bytes[8];
        // Each byte prints as two upper-case hex digits. For example, 0x0A in the reference and
        // 0xFF in the working file give "0A FF", which is five characters and the terminator
        // inside bytes[8].
        std::snprintf(bytes, sizeof bytes, "%2.2X %2.2X", inReference, inWorking);
        out << resultLine(baseAddress, static_cast<std::uint32_t>(offset), bytes) << '\n';
      });
  if (result.readError != 0) {
    err << "quorix-cli: " << IoStatus::failure(result.readError).message() << "\n";
    return 2;
  }
  out << result.closingText() << '\n';
  // Exit 1 covers both byte differences and files of unequal length, even when every compared byte
  // matched.
  return result.differences == 0 && !result.endedApart ? 0 : 1;
}

}  // namespace quorix
