// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "AreaTable.h"
#include "IniFile.h"

namespace quorix {

// The desktop program's settings as they live in its INI file: the default
// file and the last file of each kind of job file, two options, and the mode
// word of every flash area. No toolkit here; the window shows and edits them.

// The five kinds of file the job commands ask for. Each has one default
// file and one last path.
enum class JobFile : int {
  ReadFirmware,        // Read Firmware
  WriteFirmware,       // Write Firmware, Preview Write Firmware
  ReadConfiguration,   // Read Configuration, View Configuration
  WriteConfiguration,  // Write Configuration
  BootCode,            // Upload Microcode
};
inline constexpr int kJobFileKinds = 5;
constexpr int jobFileIndex(JobFile kind) { return static_cast<int>(kind); }

struct WindowSettings {
  // A default file as its menu entry's caption shows it; empty: not set.
  std::array<std::string, kJobFileKinds> defaultFiles;
  bool timeoutControl = true;
  bool stopOnError = true;
  // A backup of what every write overwrites, before it does (on unless the
  // user turned it off).
  bool keepBackups = true;
  // How many backups of one board are kept; 0: all (the default). Only a cap
  // the user sets ever removes a backup.
  int backupsPerBoard = 0;
  // Every flash word and EEPROM byte read twice.
  bool verifyReads = false;
  // Not in older settings files: they leave it off.
  bool fastProgramming = false;
  std::array<std::string, kJobFileKinds> lastPaths;
  AreaModeWords areaModes = defaultAreaModes();

  static AreaModeWords defaultAreaModes() {
    AreaModeWords modes;
    modes.fill(AreaBits::Skip);
    return modes;
  }
};

// Section and key names, exactly as the settings file has always spelled them.
namespace SettingsKeys {
inline constexpr const char* Config = "Config";
inline constexpr const char* LastFiles = "LastFiles";
inline constexpr const char* Areas = "Areas";
inline constexpr std::array<const char*, kJobFileKinds> DefaultFile = {
    "AutoReadFirmware", "AutoWriteFirmware", "AutoReadConfig", "AutoWriteConfig", "AutoBootCode"};
inline constexpr std::array<const char*, kJobFileKinds> LastPath = {
    "LastReadFirmwarePath", "LastWriteFirmwarePath", "LastReadEEpromPath", "LastWriteEEpromPath",
    "LastBootCodePath"};
inline constexpr const char* TimeoutControl = "TimeoutControl";
inline constexpr const char* StopOnError = "StopOnError";
inline constexpr const char* KeepBackups = "KeepBackups";
inline constexpr const char* BackupsPerBoard = "BackupsPerBoard";
inline constexpr const char* VerifyReads = "VerifyReads";
inline constexpr const char* FastProgramming = "FastProgramming";
}  // namespace SettingsKeys

// "Area00" .. "Area19".
std::string areaKey(int area);

// The settings a document holds; what it lacks keeps its default. An Area
// value that is not hexadecimal sets the mode bits of `areasBefore`'s word
// to SKIP and keeps its other bits. Whatever a word says, its cached and
// needs-update bits are dropped: they describe the flash of the receiver
// that was on the box when the file was written, and the next one may be
// another.
WindowSettings readWindowSettings(const IniDocument& document,
                                  const AreaModeWords& areasBefore = {});
// Sets every key (all 20 Area keys, whatever the area count), leaving every
// other line of the document alone.
void writeWindowSettings(IniDocument& document, const WindowSettings& settings);

// One or more hexadecimal digits whose value fits 32 bits; nothing else.
std::optional<uint32_t> parseHexWord(std::string_view text);

}  // namespace quorix
