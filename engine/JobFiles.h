// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

// The files a job loads: read only as far as the job needs them, and refused
// with the reason when they are no readable regular file.
struct LoadedFile {
  std::vector<uint8_t> bytes;  // at most the asked number of bytes from the start
  std::string refusal;         // why the file cannot be used; empty when it can
  bool usable() const { return refusal.empty(); }
};

// The first `limit` bytes of the file (all of a shorter one), for the small
// files of the EEPROM and bootcode jobs.
LoadedFile readFileStart(const std::string& name, std::size_t limit);

}  // namespace quorix
