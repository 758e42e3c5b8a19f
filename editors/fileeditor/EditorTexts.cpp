// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorTexts.h"

#include <cstdio>

#include "HexText.h"

namespace quorix {

std::string fileNotFoundText(std::string_view name) {
  return "File (" + std::string(name) + ") not found.";
}

std::string workingCopyNotCreatedText(std::string_view workingCopy) {
  return "Temporary file (" + std::string(workingCopy) + ") not created.";
}

std::string readErrorText(std::uint64_t referenceCount, std::uint64_t workingCount) {
  return "Read Error " + std::to_string(referenceCount) + " " + std::to_string(workingCount);
}

std::string historyLine(int item, std::uint32_t start, std::uint32_t length,
                        std::string_view fileName) {
  char number[16];
  // "%4d" right-aligns the item number in four columns; 16 characters hold any int with its sign.
  std::snprintf(number, sizeof number, "%4d", item);
  // Example: start 0xFFFFFFF0 and length 0x20 give 0x0000000F, and a length of 0 gives start - 1.
  const std::uint32_t end = start + length - 1;  // 32-bit, as the addresses wrap
  return std::string(number) + "  " + hex8(start) + "  " + hex8(end) + "  " + hex8(length) + "  " +
         std::string(fileName);
}

std::string byteCountText(std::uint64_t bytes) {
  const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  // Below 1024 the exact count is shown, and "byte" is singular only for exactly 1.
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) value /= 1024, ++unit;
  char text[32];
  // Whole numbers without a fraction: limits are round, sizes rarely are.
  if (value == static_cast<double>(static_cast<std::uint64_t>(value)))
    std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
  else
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

// Both sizes go through byteCountText. The "\r" puts the question on its own line of the message
// box.
std::string undoLimitText(std::string_view what, std::uint64_t length, std::uint64_t limit) {
  return std::string(what) + " changes " + byteCountText(length) +
         ", more than the undo journal keeps (" + byteCountText(limit) +
         "). It cannot be undone, and the changes before it can no longer be undone "
         "either.\rGo ahead?";
}

}  // namespace quorix
