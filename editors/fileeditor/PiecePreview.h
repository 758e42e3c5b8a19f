// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace quorix {

// What the Preview button of the Open and Save dialogs shows for a file
// piece: where it starts and ends with the base address, the offset (an
// address, base included) and the length of the dialog's strip. A length of
// 0 means the whole file.
struct PiecePreview {
  bool fileFound = false;
  std::uint32_t base = 0, offset = 0, start = 0, length = 0, end = 0;
};

// `fileSize` is nothing when the named file does not exist. Fields that are
// no hexadecimal number count as 0, as the strip shows them.
PiecePreview previewPiece(std::optional<std::uint64_t> fileSize, const std::string& baseText,
                          const std::string& offsetText, const std::string& lengthText);

// "   " followed by the eight digits, as the value panels show them.
std::string previewValueText(std::uint32_t value);

}  // namespace quorix
