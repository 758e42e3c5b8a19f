// SPDX-License-Identifier: GPL-2.0-or-later
#include "LocalTime.h"

#include <ctime>

namespace quorix {

std::string localDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant POSIX call, so other threads' time conversions cannot overwrite the result.
  localtime_r(&now, &local);
  char text[32];
  // Day-month-year, an @, then 24-hour time; the fixed fields fit the 32-byte buffer.
  std::strftime(text, sizeof text, "%d-%m-%Y @ %H:%M:%S", &local);
  return text;
}

}  // namespace quorix
