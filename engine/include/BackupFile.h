// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Outcome.h"

namespace quorix {

// A backup is a file of its own, never a flash image: a text header that
// starts with kBackupMagic and says what the backup holds, then the saved
// bytes. A flash backup holds only the areas a write erased, so written as a
// programming file it would erase every other area; "Write Firmware" refuses
// it by its first line (a renamed copy too), and only Restore writes it,
// area by area, at the addresses the header names.
//
//   QUORIX BACKUP 1
//   kind: flash                      (or: eeprom)
//   board: DSX6071/6072
//   board-selection: 0               (the receiver selection it was taken on)
//   chip: AM29LV800BB                (the flash chip the signature named)
//   firmware: ...                    (empty when not known)
//   saved: 2026-12-13 07:40:02
//   area: 3 offset 00010000 size 00010000 bus 7FE10000 crc32 1A2B3C4D
//   eeprom: size 00000800 crc32 ...  (an EEPROM backup instead of areas)
//   content: size 00010000 crc32 ... (all bytes after the header)
//   end
//   <the areas' bytes in the order of their lines, or the EEPROM's bytes>
inline constexpr char kBackupMagic[] = "QUORIX BACKUP 1\n";

enum class BackupKind { Flash, Eeprom };

struct BackupArea {
  int area = 0;
  uint32_t offset = 0;      // from the flash base
  uint32_t busAddress = 0;  // where the guard addressed it
  std::vector<uint8_t> bytes;
};

struct Backup {
  BackupKind kind = BackupKind::Flash;
  std::string board;
  int boardSelection = 0;
  std::string chip;
  std::string firmware;
  std::string saved;               // local date and time, "YYYY-MM-DD hh:mm:ss"
  std::vector<BackupArea> areas;   // a flash backup's areas, by area number
  std::vector<uint8_t> eeprom;     // an EEPROM backup's bytes
};

// The file's bytes: header, then content.
std::vector<uint8_t> encodeBackup(const Backup& backup);

// The backup in `bytes`; refused with the reason when they are no backup, a
// line is damaged or a checksum does not match (a file cut short or changed).
Outcome<Backup> decodeBackup(std::span<const uint8_t> bytes);

// Reads and decodes the file; the message names the file.
Outcome<Backup> readBackupFile(const std::string& path);

// True when the file starts with kBackupMagic: it is a backup (whole or
// damaged) and never a programming file.
bool isBackupFile(const std::string& path);

// "flash areas 0 1 2 3" or "EEPROM": what the backup holds, for lists.
std::string backupContentText(const Backup& backup);
// Bytes the backup holds.
uint64_t backupContentSize(const Backup& backup);

// The message "Write Firmware" gives for a backup as its programming file.
inline constexpr char kBackupIsNoFirmware[] = "this is a backup: use Restore backup";

}  // namespace quorix
