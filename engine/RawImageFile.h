#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace quorix {

// A raw image file on disk (no header: byte offset o holds the byte at flash
// base + o), opened for one job. Every access names its offset, so reads and
// writes on the same file may alternate freely.
class RawImageFile {
public:
  RawImageFile() = default;
  ~RawImageFile() { close(); }
  RawImageFile(const RawImageFile&) = delete;
  RawImageFile& operator=(const RawImageFile&) = delete;

  bool openForReading(const std::string& path) { return open(path, "rb"); }
  bool openForUpdate(const std::string& path) { return open(path, "r+b"); }
  bool create(const std::string& path) { return open(path, "w+b"); }  // replaces an existing file

  // Reads up to `count` bytes at `offset`; returns how many were read (fewer
  // at the end of the file, 0 past it or on an error).
  size_t readAt(uint64_t offset, uint8_t* data, size_t count);
  bool writeAt(uint64_t offset, const uint8_t* data, size_t count);
  std::optional<uint64_t> size();
  // Flushes and closes; false when buffered data could not be written.
  bool close();

private:
  bool open(const std::string& path, const char* mode);
  std::FILE* file_ = nullptr;
};

// A temporary image the write job has to start from scratch: 2 MiB of the
// word 0x12345678 (little-endian), so nothing in it looks like real flash.
inline constexpr uint32_t kTemporaryImageFillWord = 0x12345678;
inline constexpr uint32_t kTemporaryImageFillSize = 0x200000;
bool createFilledTemporaryImage(const std::string& path);

}  // namespace quorix
