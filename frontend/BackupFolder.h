#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "JobBackups.h"

namespace quorix {

// The backups folder of a files folder: "<files folder>/backups".
std::string backupFolderIn(const std::string& filesFolder);

// Keeps the guard's backups as files in one folder, which it creates when the
// first backup comes. Names carry the local date and time, the chip and
// "flash" or "eeprom" ("2026-12-12_23-15-02_AM29LV800BB_flash.bin"); a name
// already taken gets "-2", "-3", ... so no backup is ever replaced. A flash
// backup has a text file beside it (same name, ".txt") that lists its areas
// and how to write them back. Nothing here ever deletes a file.
//
// The guard calls the save functions on its own thread; takeLastSaved() is
// for the front end's thread.
class BackupFolder : public JobBackups {
public:
  explicit BackupFolder(std::string folder, std::function<std::time_t()> now = nullptr);

  BackupResult saveFlash(const std::string& chip, const std::vector<BackedUpArea>& areas,
                         const std::vector<uint8_t>& image) override;
  BackupResult saveEeprom(const std::string& chip, const std::vector<uint8_t>& bytes) override;

  // The backup saved since the last call, if any: a job's end names it.
  std::optional<std::string> takeLastSaved();
  const std::string& folder() const { return folder_; }

private:
  BackupResult save(const std::string& stem, const std::vector<uint8_t>& bytes);
  std::string freeStem(const std::string& chip, const char* kind) const;

  std::string folder_;
  std::function<std::time_t()> now_;
  std::mutex mutex_;
  std::optional<std::string> lastSaved_;
};

// The --areas text that puts exactly these areas on PGM and the others of
// `areaCount` on SKIP: what writes a flash backup back.
std::string restoreAreasText(const std::vector<BackedUpArea>& areas, int areaCount);

}  // namespace quorix
