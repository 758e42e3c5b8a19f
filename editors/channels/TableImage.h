#pragma once
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace quorix {

// Random read access to a firmware image. The table reader only needs a few
// hundred bytes here and there, so an image file is read piecewise instead of
// being loaded whole.
class TableImage {
public:
  virtual ~TableImage() = default;
  virtual std::uint64_t size() const = 0;
  // Fills `out` with the bytes at `offset`. Callers stay within size(); false
  // means the bytes could not be read (an I/O error, or a file that shrank).
  virtual bool read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemoryTableImage : public TableImage {
public:
  explicit MemoryTableImage(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
  std::span<const std::uint8_t> bytes_;
};

class FileTableImage : public TableImage {
public:
  // Check openError() before use: empty when the file is open for reading.
  explicit FileTableImage(const std::string& path);
  const std::string& openError() const { return openError_; }
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
  std::ifstream file_;
  std::uint64_t size_ = 0;
  std::string openError_;
};

}  // namespace quorix
