// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "ByteSource.h"

namespace quorix {

// A file on disk as a ByteSource, opened for one job. Reads and writes go
// straight to the system at their offsets (no buffer of our own), so a
// failed or short write is reported by the writeAt that made it.
class FileByteSource : public ByteSource {
public:
  FileByteSource() = default;
  ~FileByteSource() override { close(); }
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  // A directory is refused with EISDIR: the system would open one for
  // reading and only fail at the first read.
  IoStatus openForReading(const std::string& path);
  IoStatus openForUpdate(const std::string& path);  // the file must exist; its bytes stay
  IoStatus create(const std::string& path);         // replaces an existing file
  bool isOpen() const { return fd_ >= 0; }
  // What the system says when letting go of the file (some file systems
  // report a failed write only here). Closing a closed source is fine.
  IoStatus close();

  std::optional<std::uint64_t> size() override;
  Transfer readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) override;
  Transfer writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count) override;

private:
  IoStatus open(const std::string& path, int flags);
  int fd_ = -1;
};

// Why `name` cannot be read as a regular file ("is a directory", "No such
// file or directory", ...); empty when it can. Input files are checked with
// it before a job touches anything.
std::string unreadableFileReason(const std::string& name);

}  // namespace quorix
