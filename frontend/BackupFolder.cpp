#include "BackupFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "AreaTable.h"
#include "FileSave.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

// Letters, digits and '-' only, so the name works in any shell and on any
// file system ("DSX6071/6072" becomes "DSX6071-6072").
std::string fileNamePart(const std::string& text) {
  std::string part;
  for (char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (plain)
      part += c;
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  while (!part.empty() && part.back() == '-') part.pop_back();
  return part.empty() ? "unknown" : part;
}

std::string dateTimePart(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

std::string hex8(uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "%8.8X", value);
  return text;
}

std::string flashDescription(const std::string& chip, const std::string& binName,
                             const std::vector<BackedUpArea>& areas) {
  std::string text =
      "Flash backup of " + chip + ", saved before \"Write Firmware\" erased these areas:\n";
  for (const BackedUpArea& a : areas) {
    char line[96];
    std::snprintf(line, sizeof line, "Area %2d: offset %s-%s, flash %s-%s\n", a.area,
                  hex8(a.offset).c_str(), hex8(a.offset + a.size - 1).c_str(),
                  hex8(a.busAddress).c_str(), hex8(a.busAddress + a.size - 1).c_str());
    text += line;
  }
  text +=
      "Every area sits at its own offset in the file; bytes outside these areas are 0xFF and "
      "hold nothing.\n"
      "To write it back: \"Write Firmware\" from " +
      binName + " with only these areas on PGM, all others on SKIP\n(quorix-cli --areas " +
      restoreAreasText(areas, kMaxAreaCount) + " --firmware-in " + binName + " WFW).\n";
  return text;
}

}  // namespace

std::string backupFolderIn(const std::string& filesFolder) {
  return (fs::path(filesFolder) / "backups").string();
}

std::string restoreAreasText(const std::vector<BackedUpArea>& areas, int areaCount) {
  int last = -1;
  for (const BackedUpArea& a : areas) last = std::max(last, a.area);
  std::string text;
  for (int k = 0; k <= last && k < areaCount; ++k) {
    bool backedUp = false;
    for (const BackedUpArea& a : areas) backedUp = backedUp || a.area == k;
    text += (k == 0 ? "" : ",") + std::string(backedUp ? "PGM" : "SKIP");
  }
  // Areas after the last entry keep their mode: name them all.
  for (int k = last + 1; k < areaCount; ++k) text += ",SKIP";
  return text;
}

BackupFolder::BackupFolder(std::string folder, std::function<std::time_t()> now)
    : folder_(std::move(folder)), now_(std::move(now)) {
  if (!now_) now_ = [] { return std::time(nullptr); };
}

std::string BackupFolder::freeStem(const std::string& chip, const char* kind) const {
  const std::string base = dateTimePart(now_()) + "_" + fileNamePart(chip) + "_" + kind;
  std::string stem = base;
  for (int n = 2; fs::exists(fs::path(folder_) / (stem + ".bin")) ||
                  fs::exists(fs::path(folder_) / (stem + ".txt"));
       ++n)
    stem = base + "-" + std::to_string(n);
  return (fs::path(folder_) / stem).string();
}

BackupResult BackupFolder::save(const std::string& stem, const std::vector<uint8_t>& bytes) {
  const std::string file = stem + ".bin";
  if (const IoStatus saved = saveFile(file, bytes); !saved)
    return {file, file + ": " + saved.message()};
  std::lock_guard<std::mutex> lock(mutex_);
  lastSaved_ = file;
  return {file, ""};
}

BackupResult BackupFolder::saveFlash(const std::string& chip,
                                     const std::vector<BackedUpArea>& areas,
                                     const std::vector<uint8_t>& image) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return {"", folder_ + ": " + error.message()};
  const std::string stem = freeStem(chip, "flash");
  const std::string text =
      flashDescription(chip, fs::path(stem + ".bin").filename().string(), areas);
  // The description first: a backup file never stands without it.
  if (const IoStatus saved =
          saveFile(stem + ".txt", {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
      !saved)
    return {"", stem + ".txt: " + saved.message()};
  return save(stem, image);
}

BackupResult BackupFolder::saveEeprom(const std::string& chip, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return {"", folder_ + ": " + error.message()};
  return save(freeStem(chip, "eeprom"), bytes);
}

std::optional<std::string> BackupFolder::takeLastSaved() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> last = std::move(lastSaved_);
  lastSaved_.reset();
  return last;
}

}  // namespace quorix
