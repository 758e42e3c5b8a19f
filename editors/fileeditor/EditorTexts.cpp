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
  std::snprintf(number, sizeof number, "%4d", item);
  const std::uint32_t end = start + length - 1;  // 32-bit, as the addresses wrap
  return std::string(number) + "  " + hex8(start) + "  " + hex8(end) + "  " + hex8(length) + "  " +
         std::string(fileName);
}

}  // namespace quorix
