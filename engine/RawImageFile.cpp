/*
 * Holds at most one stdio stream over a raw image; every read, write and size query seeks first,
 * so no call depends on where the last one left the position, and close releases the stream even
 * when flushing fails.
 */
#include "RawImageFile.h"

#include <sys/types.h>

#include <array>

namespace quorix {

bool RawImageFile::open(const std::string& path, const char* mode) {
  close();
  if (path.empty()) return false;
  file_ = std::fopen(path.c_str(), mode);
  return file_ != nullptr;
}

size_t RawImageFile::readAt(uint64_t offset, uint8_t* data, size_t count) {
  if (!file_ || fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
  return std::fread(data, 1, count, file_);
}

bool RawImageFile::writeAt(uint64_t offset, const uint8_t* data, size_t count) {
  if (!file_ || fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fwrite(data, 1, count, file_) == count;
}

std::optional<uint64_t> RawImageFile::size() {
  if (!file_ || fseeko(file_, 0, SEEK_END) != 0) return std::nullopt;
  const off_t end = ftello(file_);
  if (end < 0) return std::nullopt;
  return static_cast<uint64_t>(end);
}

bool RawImageFile::close() {
  if (!file_) return true;
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  // Cleared even on failure, so the destructor never closes the same stream twice.
  file_ = nullptr;
  return flushed && closed;
}

bool createFilledTemporaryImage(const std::string& path) {
  std::array<uint8_t, 4096> block{};
  // Byte i takes byte i % 4 of the fill word, low byte first: 0x78, 0x56, 0x34, 0x12, then
  // repeating.
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<uint8_t>(kTemporaryImageFillWord >> (8 * (i % 4)));
  RawImageFile file;
  if (!file.create(path)) return false;
  // 512 writes of the 4096-byte block cover the 0x200000 bytes.
  for (uint32_t offset = 0; offset < kTemporaryImageFillSize; offset += block.size())
    if (!file.writeAt(offset, block.data(), block.size())) return false;
  return file.close();
}

}  // namespace quorix
