// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "BackupFile.h"

namespace quorix {

// What became of a backup: the file it went to, or why there is none.
struct BackupResult {
  std::string file;
  std::string failure;
  // Lines for the console besides the file's, e.g. older backups a cap removed.
  std::vector<std::string> notes;
  bool saved() const { return failure.empty(); }
};

// Where the guard keeps what a write is about to overwrite, before it erases
// anything: the flash areas a firmware write will erase, the EEPROM before it
// is written or erased. A front end that wants backups hands the guard one
// (setJobBackups); the guard calls it on its own thread, and a write whose
// backup was not saved does not run.
class JobBackups {
public:
  virtual ~JobBackups() = default;
  // `backup` holds everything but the date, which the keeper stamps.
  virtual BackupResult save(const Backup& backup) = 0;
};

}  // namespace quorix
