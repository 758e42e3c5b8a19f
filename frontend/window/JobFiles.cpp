// SPDX-License-Identifier: GPL-2.0-or-later
#include "JobFiles.h"

#include <filesystem>
#include <system_error>

namespace quorix {

namespace {
namespace fs = std::filesystem;

const JobFileDialog kDialogs[kJobFileKinds] = {
    {"Save readed firmware as ...", "Binary Firmware files|*.bin", true, false},
    {"Select firmware to program ...", "Binary Firmware files|*.bin", false, true},
    {"Save readed configuration EEprom as ...", "Binary EEprom files|*.bin", true, false},
    {"Select configuration EEprom to program ...", "Binary EEprom files|*.bin", false, true},
    {"Select bootcode program ...", "Bootcode files|*.bin", false, true},
};

const DefaultFileMenu kDefaultFileMenus[kJobFileKinds] = {
    {"Read Firmware File", "Prepair automatic \"Save as ...\" file ...",
     "Binary firmware files (*.bin)|*.BIN", "When \"Read Firmware\" save file as ..."},
    {"Write Firmware File", "Prepair automatic \"Use file ...\" file ...",
     "Binary firmware files (*.bin)|*.BIN", "When \"Write Firmware\" use file ..."},
    {"Read Configuration File", "Prepair automatic \"Save as ...\" file ...",
     "Binary configuration file (*.bin)|*.BIN", "When \"Read Configuration\" save file as ..."},
    {"Write Configuration File", "Prepair automatic \"Use file ...\" file ...",
     "Binary configuration file (*.bin)|*.BIN", "When \"Write Configuration\" use file ..."},
    {"Upload MicroCode File", "", "Binary bootcode file (*.bin)|*.BIN",
     "When \"Upload Microcode File\" use file ..."},
};
}  // namespace

const JobFileDialog& jobFileDialog(JobFile kind) { return kDialogs[jobFileIndex(kind)]; }

const DefaultFileMenu& defaultFileMenu(JobFile kind) {
  return kDefaultFileMenus[jobFileIndex(kind)];
}

std::string withoutHotkeyMarkers(std::string_view caption) {
  std::string path;
  path.reserve(caption.size());
  for (char c : caption)
    if (c != '&') path.push_back(c);
  return path;
}

bool fileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::exists(path, error) && !fs::is_directory(path, error);
}

std::optional<std::string> resolveDefaultFile(const std::string& caption) {
  if (caption.empty()) return std::nullopt;
  std::string path = withoutHotkeyMarkers(caption);
  if (!fileExists(path)) return std::nullopt;
  return path;
}

DialogStart dialogStart(const std::string& lastPath, const std::string& fallbackFolder) {
  const fs::path last(lastPath);
  std::error_code error;
  if (lastPath.empty() || !last.has_filename() || !last.has_parent_path() ||
      !fs::is_directory(last.parent_path(), error))
    return {fallbackFolder, {}};
  return {last.parent_path().string(), last.filename().string()};
}

std::string missingFileText(const std::string& file) {
  return "Operation failed.\rFile (" + file + ") not found.";
}

std::optional<std::string> programmingFileSizeQuestion(const std::string& file,
                                                       std::uint64_t flashSize) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size == flashSize) return std::nullopt;
  return "The file " + file + " holds " + std::to_string(size) +
         " bytes, the flash of this receiver " + std::to_string(flashSize) + " bytes." +
         (size > flashSize ? "\rThe bytes past the flash are not written."
                           : "\rAreas the file does not cover are left alone.") +
         "\r\rWrite it anyway?";
}

}  // namespace quorix
