// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What must hold for any bytes read as a settings file: shared by the seeded
// mutation test (every build) and the fuzz target (clang, QUORIX_FUZZ).
#include <string>
#include <string_view>
#include <vector>

#include "IniFile.h"
#include "WindowSettings.h"

namespace quorix {

// Settings a fuzz input is written back with; values are single lines
// without blanks at either end (the only values that survive unchanged).
inline std::vector<WindowSettings> sampleSettings() {
  WindowSettings plain;
  WindowSettings busy;
  busy.defaultFiles = {"/home/tech/fw in.bin", "C:\\Tools\\new.bin", "a&b.bin", "x=y;z", "[B]"};
  busy.lastPaths = {"/tmp/r.bin", "/tmp/w.bin", "", "\"quoted\"", "; not a comment"};
  busy.timeoutControl = false;
  busy.stopOnError = false;
  for (int area = 0; area < kAreaSlots; ++area)
    busy.areaModes[area] =
        static_cast<uint32_t>(area * 0x01010101u) & ~(AreaBits::Cached | AreaBits::NeedsUpdate);
  return {plain, busy};
}

inline bool sameSettings(const WindowSettings& a, const WindowSettings& b) {
  return a.defaultFiles == b.defaultFiles && a.lastPaths == b.lastPaths &&
         a.timeoutControl == b.timeoutControl && a.stopOnError == b.stopOnError &&
         a.areaModes == b.areaModes;
}

// Lines without '=' can never be a key line we replace; they must all come
// back, in their order.
inline bool keepsLinesWithoutEquals(const std::vector<std::string>& before,
                                    const std::vector<std::string>& after) {
  std::size_t at = 0;
  for (const std::string& line : before) {
    if (line.find('=') != std::string::npos) continue;
    while (at < after.size() && after[at] != line) ++at;
    if (at == after.size()) return false;
    ++at;
  }
  return true;
}

// Empty when every property holds, else the first one broken.
inline std::string iniInvariantViolation(std::string_view input, std::size_t sample) {
  const IniDocument document = IniDocument::parse(input);
  // Writing a document back and reading it again changes nothing more.
  const std::string text = document.text();
  const IniDocument again = IniDocument::parse(text);
  if (again.text() != text) return "text() is not stable across parse";
  const WindowSettings read = readWindowSettings(document);
  if (!sameSettings(read, readWindowSettings(again))) return "settings change across parse";
  for (uint32_t word : read.areaModes)
    if (word & (AreaBits::Cached | AreaBits::NeedsUpdate)) return "a cache bit was read";

  // Whatever was there, the settings written are the settings read back,
  // and no line that cannot be one of ours is lost.
  const std::vector<WindowSettings> samples = sampleSettings();
  const WindowSettings& wanted = samples[sample % samples.size()];
  IniDocument written = document;
  writeWindowSettings(written, wanted);
  const IniDocument reread = IniDocument::parse(written.text());
  if (!sameSettings(readWindowSettings(reread), wanted)) return "settings do not round-trip";
  if (!keepsLinesWithoutEquals(document.lines(), reread.lines())) return "a line was lost";
  return {};
}

}  // namespace quorix
