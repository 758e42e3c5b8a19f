// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorix {

// A private folder for one test's files, removed afterwards.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorix-fe-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in the buffer itself and creates the directory, which
    // is why it gets a writable buffer via pattern.data().
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    // The error_code overload makes a failed removal leave files behind instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Returns the full path, so a test can hand the result straight to open or loadPiece.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file(name);
  }
  static std::vector<std::uint8_t> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file byte for byte; istreambuf_iterator skips no whitespace.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

private:
  std::filesystem::path path_;
};

// Bytes 0, 1, 2, ... wrapping at 256: every offset is recognisable.
inline std::vector<std::uint8_t> countingBytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  // Each byte is its offset mod 256, so offset 0x123 holds 0x23.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

}  // namespace quorix
