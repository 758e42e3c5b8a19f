// SPDX-License-Identifier: GPL-2.0-or-later
#include "TemporaryImage.h"

#include <array>

#include "ByteOrder.h"
#include "FileByteSource.h"

namespace quorix {

IoStatus createFilledTemporaryImage(const std::string& path) {
  std::array<uint8_t, 4096> block{};
  // Steps four bytes at a time, storing the fill word little-endian into each slot of the block.
  for (size_t i = 0; i < block.size(); i += 4)
    writeLittleEndian32(&block[i], kTemporaryImageFillWord);
  FileByteSource file;
  if (const IoStatus created = file.create(path); !created) return created;
  for (uint32_t offset = 0; offset < kTemporaryImageFillSize; offset += block.size()) {
    const Transfer written = file.writeAt(offset, block.data(), block.size());
    // The first failed block ends the job with its system error; otherwise the status from close
    // decides success.
    if (!written) return IoStatus::failure(written.systemError);
  }
  return file.close();
}

}  // namespace quorix
