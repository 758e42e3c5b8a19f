#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

// One flash area a backup holds: its number and where it lies, as an offset
// from the flash base and as a bus address.
struct BackedUpArea {
  int area;
  uint32_t offset;
  uint32_t size;
  uint32_t busAddress;
};

// What became of a backup: the file it went to, or why there is none.
struct BackupResult {
  std::string file;
  std::string failure;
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
  // `image` holds the flash bytes at their offsets from the flash base; only
  // the bytes of `areas` are flash content.
  virtual BackupResult saveFlash(const std::string& chip, const std::vector<BackedUpArea>& areas,
                                 const std::vector<uint8_t>& image) = 0;
  virtual BackupResult saveEeprom(const std::string& chip, const std::vector<uint8_t>& bytes) = 0;
};

}  // namespace quorix
