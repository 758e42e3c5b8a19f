// SPDX-License-Identifier: GPL-2.0-or-later
#include "PiecePreview.h"

#include "HexField.h"
#include "HexText.h"

namespace quorix {

PiecePreview previewPiece(std::optional<std::uint64_t> fileSize, const std::string& baseText,
                          const std::string& offsetText, const std::string& lengthText) {
  PiecePreview preview;
  if (!fileSize) return preview;
  preview.fileFound = true;
  preview.length = parseHexField(lengthText).value_or(0);
  if (preview.length == 0) preview.length = static_cast<std::uint32_t>(*fileSize);
  preview.base = parseHexField(baseText).value_or(0);
  preview.offset = parseHexField(offsetText).value_or(0);
  // The dialogs' "Offset:" is an address already (the editor proposes the
  // cursor address and takes the base off what comes back): adding the base
  // again would show the piece at the wrong place whenever the base is not 0.
  preview.start = preview.offset;
  preview.end = preview.start + preview.length;  // the first address after the piece
  return preview;
}

std::string previewValueText(std::uint32_t value) { return "   " + hex8(value); }

}  // namespace quorix
