// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorFields.h"

#include <string>

#include "EditorTexts.h"
#include "HexField.h"

namespace quorix {

namespace {

// Parses the field with parseHexField; when no number comes out, the refusal carries the fixed
// message the caller gave for that field.
Outcome<std::uint32_t> readHex(std::string_view text, const char* refusal) {
  const auto value = parseHexField(text);
  if (!value) return Failure{refusal};
  return *value;
}

// Parses the same way, but the refusal message is built from the text itself by
// notHexadecimalText, so the user sees which entry was wrong.
Outcome<std::uint32_t> readHexNamed(std::string_view text) {
  const auto value = parseHexField(text);
  if (!value) return Failure{notHexadecimalText(text)};
  return *value;
}

}  // namespace

Outcome<PieceRange> readPieceFields(std::string_view offsetText, std::string_view lengthText) {
  const Outcome<std::uint32_t> address = readHex(offsetText, editor_text::kInvalidOffset);
  if (!address) return Failure{address.message()};
  // An empty length is taken as 0 without parsing. The offset is read first, so when both fields
  // are wrong only the offset message is shown.
  if (lengthText.empty()) return PieceRange{*address, 0};
  const Outcome<std::uint32_t> length = readHex(lengthText, editor_text::kInvalidLength);
  if (!length) return Failure{length.message()};
  return PieceRange{*address, *length};
}

Outcome<std::uint32_t> readBaseAddress(std::string_view text) {
  return readHex(text, editor_text::kInvalidBase);
}

Outcome<std::uint32_t> readJumpAddress(std::string_view text) {
  return readHex(text, editor_text::kInvalidJump);
}

// Start is read before End and a bad Start stops there; no order between first and last is checked
// here, so a Start above End passes.
Outcome<AddressSpan> readCheckSpan(std::string_view startText, std::string_view endText) {
  const Outcome<std::uint32_t> first = readHexNamed(startText);
  if (!first) return Failure{first.message()};
  const Outcome<std::uint32_t> last = readHexNamed(endText);
  if (!last) return Failure{last.message()};
  return AddressSpan{*first, *last};
}

}  // namespace quorix
