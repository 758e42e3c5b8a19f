// SPDX-License-Identifier: GPL-2.0-or-later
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

// Where backups are kept: "backups" under the files folder given on the
// command line, else under the per-user data folder, so that they survive a
// clean rebuild of a build folder; under `filesFolder` only when there is no
// per-user folder.
std::string backupFolderFor(const std::string& filesFolderGiven, const std::string& userFolder,
                            const std::string& filesFolder);

// Keeps the guard's backups as files in one folder, which it creates when the
// first backup comes. A name says when, which board, what was saved, the
// flash chip and the firmware
// ("2026-12-12_23-15-02_DSX6071-6072_flash-areas_AM29LV800BB_V1-2.bin",
// "2026-12-12_23-15-02_DSI185D_eeprom.bin"); a name is taken by creating the
// file exclusively, so two backups in one second (even of two programs) get
// "-2", "-3", ... and no backup is ever replaced. The ".bin" is the backup
// file (BackupFile.h); a text file beside it (same name, ".txt") says what it
// holds and how to restore it, written only once the ".bin" is whole; when
// either cannot be written, neither stays.
//
// Nothing is ever deleted unless a cap per board is set: then, after a
// backup was saved, the oldest backups of its board beyond the cap go, and
// the result's notes name them.
//
// The guard calls save() on its own thread; the rest is for the front end's.
class BackupFolder : public JobBackups {
public:
  explicit BackupFolder(std::string folder, std::function<std::time_t()> now = nullptr);

  BackupResult save(const Backup& backup) override;

  // 0: keep all (the default).
  void setKeepPerBoard(int count);

  // The backup saved since the last call, if any: a job's end names it.
  std::optional<std::string> takeLastSaved();
  const std::string& folder() const { return folder_; }

private:
  std::vector<std::string> removeBeyondCap(const std::string& board);

  std::string folder_;
  std::function<std::time_t()> now_;
  std::mutex mutex_;
  int keepPerBoard_ = 0;
  std::optional<std::string> lastSaved_;
};

// One backup file as a list shows it.
struct BackupListEntry {
  std::string file;     // full path of the ".bin"
  uint64_t fileSize = 0;
  std::optional<Backup> backup;  // without it the file is damaged:
  std::string problem;           // why
};

// The backups in `folder`, oldest first (by the date in their names); a
// missing folder has none.
std::vector<BackupListEntry> listBackups(const std::string& folder);

// "2026-12-12 23:15:02  DSX6071/6072  AM29LV800BB  V1.2  flash areas 3  65536 bytes  NAME"
std::string backupListLine(const BackupListEntry& entry);

// The lines that show what a restore of `backup` writes, for the question
// before it and the CLI's announcement.
std::vector<std::string> backupSummaryLines(const Backup& backup);

}  // namespace quorix
