// SPDX-License-Identifier: GPL-2.0-or-later
#include "WindowSettings.h"

#include <cstdio>
#include <string>

namespace quorix {

std::string areaKey(int area) {
  char key[16];
  // "%2.2d" pads to at least two digits, so area 7 gives "Area07"; the 16-byte buffer holds "Area"
  // plus any int's sign and digits.
  std::snprintf(key, sizeof key, "Area%2.2d", area);
  return key;
}

// Digits are read left to right into a 64-bit accumulator; any character that is not a hex digit
// (either case) rejects the whole text, so a leading space or a "0x" prefix fails.
std::optional<uint32_t> parseHexWord(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
    // Checked after every digit, the accumulator never goes past 32 bits before the next multiply
    // and cannot overflow; "FFFFFFFF" fits, "100000000" fails on its ninth digit, and "000000001"
    // still fits.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

namespace {

// A cap is a plain count; anything else (a typo, a sign, a huge number)
// keeps all backups, the safe reading.
int backupCap(const std::string& text) {
  // At most six digits keep std::stoi within int range, so the largest cap read is 999999; "-1",
  // "+3" or "1e3" all give 0.
  if (text.empty() || text.size() > 6) return 0;
  for (char c : text)
    if (c < '0' || c > '9') return 0;
  return std::stoi(text);
}

}  // namespace

WindowSettings readWindowSettings(const IniDocument& document, const AreaModeWords& areasBefore) {
  using namespace SettingsKeys;
  WindowSettings settings;
  for (int kind = 0; kind < kJobFileKinds; ++kind) {
    settings.defaultFiles[kind] = document.valueOr(Config, DefaultFile[kind], "");
    settings.lastPaths[kind] = document.valueOr(LastFiles, LastPath[kind], "");
  }
  // Only exactly "1" is on; "yes", "true" or " 1x" are off.
  settings.timeoutControl = document.valueOr(Config, TimeoutControl, "1") == "1";
  settings.stopOnError = document.valueOr(Config, StopOnError, "1") == "1";
  settings.keepBackups = document.valueOr(Config, KeepBackups, "1") == "1";
  settings.backupsPerBoard = backupCap(document.valueOr(Config, BackupsPerBoard, "0"));
  settings.verifyReads = document.valueOr(Config, VerifyReads, "0") == "1";
  settings.fastProgramming = document.valueOr(Config, FastProgramming, "0") == "1";
  for (int area = 0; area < kAreaSlots; ++area) {
    // A missing Area key reads as "2", which parses, so only a present but malformed value takes
    // the fallback below.
    const std::optional<uint32_t> word = parseHexWord(document.valueOr(Areas, areaKey(area), "2"));
    // The fallback keeps areasBefore's word for this slot with only its mode bits replaced; with
    // the default argument that word starts from zero.
    const uint32_t mode = word ? *word : withAreaMode(areasBefore[area], AreaBits::Skip);
    settings.areaModes[area] = mode & ~(AreaBits::Cached | AreaBits::NeedsUpdate);
  }
  return settings;
}

void writeWindowSettings(IniDocument& document, const WindowSettings& settings) {
  using namespace SettingsKeys;
  for (int kind = 0; kind < kJobFileKinds; ++kind)
    document.setValue(Config, DefaultFile[kind], settings.defaultFiles[kind]);
  document.setValue(Config, TimeoutControl, settings.timeoutControl ? "1" : "0");
  document.setValue(Config, StopOnError, settings.stopOnError ? "1" : "0");
  document.setValue(Config, KeepBackups, settings.keepBackups ? "1" : "0");
  document.setValue(Config, BackupsPerBoard, std::to_string(settings.backupsPerBoard));
  document.setValue(Config, VerifyReads, settings.verifyReads ? "1" : "0");
  document.setValue(Config, FastProgramming, settings.fastProgramming ? "1" : "0");
  // In the order the file has always listed them.
  for (JobFile kind : {JobFile::ReadFirmware, JobFile::ReadConfiguration, JobFile::WriteFirmware,
                       JobFile::WriteConfiguration, JobFile::BootCode})
    document.setValue(LastFiles, LastPath[jobFileIndex(kind)],
                      settings.lastPaths[jobFileIndex(kind)]);
  for (int area = 0; area < kAreaSlots; ++area) {
    char word[16];
    // "%8.8X" always gives eight uppercase digits, so mode 2 is written "00000002", the form
    // parseHexWord reads back on the next load.
    std::snprintf(word, sizeof word, "%8.8X", static_cast<unsigned>(settings.areaModes[area]));
    document.setValue(Areas, areaKey(area), word);
  }
}

}  // namespace quorix
