// SPDX-License-Identifier: GPL-2.0-or-later
#include "Logbook.h"

#include <cstdio>

#include "LocalTime.h"

namespace quorix {

std::string stampedConsoleLine(const std::string& text) { return localDateTime() + " - " + text; }

bool appendToLogbook(const std::string& path, const std::vector<std::string>& lines) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return false;
  bool written = true;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
        std::fwrite("\r\n", 1, 2, file) != 2) {
      written = false;
      break;
    }
  }
  // A full disk often shows only when the buffer goes out.
  if (std::fclose(file) != 0) written = false;
  return written;
}

std::string logbookErrorText(const std::string& logbookPath) {
  const auto stop = logbookPath.find_last_of('.');
  const std::string stem =
      stop == std::string::npos ? logbookPath + "." : logbookPath.substr(0, stop + 1);
  return "Error writing Quorix Guard logbook. (" + stem + ") !";
}

}  // namespace quorix
