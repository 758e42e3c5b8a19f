#include "JobFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quorix {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& name) {
  std::error_code error;
  if (name.empty() || !fs::is_regular_file(name, error)) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool replaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (name.empty()) return false;
  const std::string temporary = name + ".saving";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out)
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, name, error);
  if (error) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace quorix
