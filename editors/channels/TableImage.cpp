/*
 * Two sources of image bytes for the table reader: a span held in memory and a file opened in
 * binary mode. Either read fills the caller's whole buffer or returns false, never a partial read.
 * The file source takes its size once in the constructor and reports failure through openError_
 * instead of throwing.
 */
#include "TableImage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorix {

bool MemoryTableImage::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Testing `offset` first keeps `size() - offset` from wrapping around.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

FileTableImage::FileTableImage(const std::string& path) {
  // file_size refuses directories and other non-regular files with a clear
  // reason, which an ifstream would open without complaint.
  std::error_code ec;
  size_ = std::filesystem::file_size(path, ec);
  if (ec) {
    openError_ = "Cannot open " + path + ": " + ec.message();
    size_ = 0;
    return;
  }
  file_.open(path, std::ios::binary);
  if (!file_) openError_ = "Cannot open " + path + " for reading.";
}

bool FileTableImage::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!file_.is_open()) return false;
  // clear() resets the eof and fail bits left by an earlier short read, which would otherwise make
  // seekg and read do nothing.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return file_.gcount() == static_cast<std::streamsize>(out.size());
}

}  // namespace quorix
