// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "ByteSource.h"

namespace quorix {

// Where the undo journal keeps old bytes too large to hold in memory: a
// file without a name in the working copy's folder (on the same disk,
// which has room for files that size). It has no name so that nothing is
// left behind when the program ends in any way at all.
class JournalFile : public ByteSource {
public:
  JournalFile() = default;
  ~JournalFile() override;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // Creates the file in `folder` (once; later calls do nothing).
  IoStatus openIn(const std::string& folder);
  bool isOpen() const { return fd_ >= 0; }

  // Hands `count` bytes at `offset` back to the file system; they read as
  // zeros afterwards. Failure is harmless: the space is only kept longer.
  void release(std::uint64_t offset, std::uint64_t count);
  // Gives back everything.
  void clear();

  std::optional<std::uint64_t> size() override;
  Transfer readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) override;
  Transfer writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count) override;

private:
  int fd_ = -1;
};

}  // namespace quorix
