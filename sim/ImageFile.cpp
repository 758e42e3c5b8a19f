// SPDX-License-Identifier: GPL-2.0-or-later
#include "ImageFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "FileSave.h"

namespace quorix {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> loadImageFile(const std::string& path, size_t expectedSize) {
  std::error_code error;
  // fs::exists reports a failure to look through error rather than by returning false, so such an
  // error throws instead of being taken for a missing file.
  if (!fs::exists(path, error)) {
    if (error)
      throw std::runtime_error("cannot look at image file " + path + ": " + error.message());
    return std::nullopt;
  }
  auto size = fs::file_size(path, error);
  if (error) throw std::runtime_error("cannot read image file " + path + ": " + error.message());
  // The size is checked before anything is read, so a file of the wrong length throws without
  // filling any buffer.
  if (size != expectedSize)
    throw std::runtime_error("image file " + path + " holds " + std::to_string(size) +
                             " bytes, expected " + std::to_string(expectedSize));
  std::vector<uint8_t> bytes(expectedSize);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Both the stream state and gcount are checked, so a read that stops short throws rather than
  // returning an image whose tail is still zero.
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size()))
    throw std::runtime_error("cannot read image file " + path);
  return bytes;
}

void saveImageFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  // saveFile reports through a status value; a failed one becomes an exception carrying the path
  // and the status message.
  if (const IoStatus saved = saveFile(path, bytes); !saved)
    throw std::runtime_error("cannot save image file " + path + ": " + saved.message());
}

}  // namespace quorix
