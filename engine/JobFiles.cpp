// SPDX-License-Identifier: GPL-2.0-or-later
#include "JobFiles.h"

#include "FileByteSource.h"

namespace quorix {

LoadedFile readFileStart(const std::string& name, std::size_t limit) {
  LoadedFile file;
  // The file is vetted before it is opened, so a refused name never reaches the byte source.
  file.refusal = unreadableFileReason(name);
  if (!file.usable()) return file;
  FileByteSource source;
  if (const IoStatus opened = source.openForReading(name); !opened) {
    file.refusal = opened.message();
    return file;
  }
  // Sized to the limit, then shrunk to the bytes read, so a shorter file yields only its own
  // length.
  file.bytes.resize(limit);
  const Transfer read = source.readAt(0, file.bytes.data(), limit);
  if (read.end == TransferEnd::Failed) {
    file.refusal = read.describe(limit);
    // A failed read leaves no bytes behind, so a refusal and empty bytes always go together.
    file.bytes.clear();
    return file;
  }
  file.bytes.resize(read.count);
  return file;
}

}  // namespace quorix
