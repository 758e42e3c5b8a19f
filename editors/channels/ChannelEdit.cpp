// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ChannelEditor.h"
#include "HexField.h"

namespace quorix {

namespace {

// Width of a record's name field: longer names are refused by checkChannelName and clipped by
// setChannelName.
constexpr std::size_t kNameSize = 16;
// Listed in the order of ChannelEdit::Identifier, so index i labels the field readEditPanel
// stopped at.
constexpr std::array<const char*, ChannelEdit::kIdentifiers> kIdentifierLabels = {
    "SID", "VPID", "APID", "VECM", "AECM", "PCR"};

// The name as the line shows it, without the blanks around it.
std::string shownName(const ChannelRecord& record) {
  return std::string(withoutBlanks(cleanChannelName(record.name)));
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::uint16_t& channelIdentifier(ChannelRecord& record, int which) {
  // Pointer table in Identifier order; which is taken as 0 (Sid) to 5 (Pcr).
  std::uint16_t* fields[] = {&record.sid,  &record.vpid, &record.apid,
                             &record.vecm, &record.aecm, &record.pcr};
  return *fields[which];
}

void setChannelFlag(ChannelRecord& record, std::uint8_t bit, bool on) {
  // Sets or clears only bit and leaves the other flag bits. The cast is needed because | and &
  // promote to int.
  record.flags = static_cast<std::uint8_t>(on ? record.flags | bit : record.flags & ~bit);
}

// A new name replaces all 16 bytes, zero-padded; an unchanged one keeps the
// bytes it was read with (characters shown as blanks, bytes after its end).
void setChannelName(ChannelRecord& record, std::string_view name) {
  if (name == shownName(record)) return;
  // The whole field is zeroed first, so a shorter name leaves no bytes of the old one; at most 16
  // bytes are copied and no terminator is kept.
  record.name.fill(0);
  std::memcpy(record.name.data(), name.data(), std::min(name.size(), kNameSize));
}

std::string latin1AsUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes 0x80–0xFF become two UTF-8 bytes, e.g. 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
    if (code < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

// A cell of a UTF-8 file in the 8-bit characters the image stores, or the
// first character that has none.
Outcome<std::string> utf8ToLatin1(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    // The lead byte gives the length: below 0xE0 two bytes, below 0xF0 three, otherwise four. A
    // continuation byte (below 0xC0) as a lead is refused next, as is a sequence cut short.
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0xC0 || i + length > text.size()) return Failure{"the text is not UTF-8"};
    // Keeps the lead's payload bits (0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes) and then appends six
    // bits per following byte. For example, 0xC3 0xA9 gives (3<<6)|0x29 = 0xE9.
    std::uint32_t code = lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // A code above U+00FF has no single byte in the image; the message quotes the UTF-8 sequence
    // and names its code point.
    if (code > 0xFF) {
      char number[16];
      std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
      return Failure{"the character " + quoted(text.substr(i, length)) + " (" + number +
                     ") has no place in the image's 8-bit characters"};
    }
    out += static_cast<char>(code);
    i += length;
  }
  return out;
}

std::string characterText(char c) {
  const auto code = static_cast<unsigned char>(c);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", code);
  // Control characters are only named by their code: shown, they would
  // break the message.
  if ((code > 0x20 && code < 0x7F) || code >= 0xA0)
    return quoted(latin1AsUtf8(std::string_view(&c, 1))) + " (" + hex + ")";
  return hex;
}

std::optional<EditRefusal> checkChannelName(std::string_view name) {
  // The length is counted in bytes of the 8-bit form, which is what the 16-byte field holds.
  if (name.size() > kNameSize)
    return EditRefusal{"Channel name", quoted(latin1AsUtf8(name)) + " has " +
                                           std::to_string(name.size()) +
                                           " characters; the name holds 16"};
  // Only 0x20–0x7E passes, and ';' is excluded too; bytes 0x80 and above are refused whether char
  // is signed (below 0x20) or unsigned (above 0x7E).
  for (const char c : name)
    if (c < 0x20 || c > 0x7E || c == ';')
      return EditRefusal{"Channel name",
                         c == ';' ? std::string("a name cannot hold \";\"")
                                  : "the character " + characterText(c) +
                                        " is not allowed: a name holds only the characters "
                                        "from blank to \"~\""};
  return std::nullopt;
}

Outcome<std::uint32_t> readDecimal(std::string_view text, std::uint32_t max) {
  const std::string_view digits = withoutBlanks(text);
  if (digits.empty()) return Failure{"no number given"};
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return Failure{quoted(digits) + " is not a number"};
    // Clamped at 2^40 so that a long digit string cannot overflow; a clamped value still exceeds
    // any uint32 max and is reported out of range.
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), 1ull << 40);
  }
  if (value > max)
    return Failure{std::string(digits) + " is out of range (0 to " + std::to_string(max) + ")"};
  return static_cast<std::uint32_t>(value);
}

Outcome<std::uint32_t> readIdentifier(std::string_view text, NumberMode mode) {
  const std::string_view digits = withoutBlanks(text);
  // "-" reads as kNoValue in either mode.
  if (digits == "-") return std::uint32_t{kNoValue};
  if (digits.empty()) return Failure{"no number given (- for none)"};
  // Decimal mode delegates to readDecimal with the same 0xFFFF bound as the hexadecimal path.
  if (mode == NumberMode::Decimal) return readDecimal(digits, 0xFFFF);
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return Failure{quoted(digits) + " is not a hexadecimal number"};
    value = std::min<std::uint64_t>(value * 16 + static_cast<std::uint64_t>(digit), 1ull << 40);
  }
  if (value > 0xFFFF) return Failure{std::string(digits) + " is out of range (0 to FFFF)"};
  return static_cast<std::uint32_t>(value);
}

PanelEdit readEditPanel(const EditPanelContents& panel, NumberMode mode) {
  PanelEdit result;
  ChannelEdit& edit = result.edit;
  edit.name = panel.name;
  edit.favourite = panel.favourite;
  edit.parental = panel.parental;
  edit.active = panel.active;
  // TP is always decimal, 0 to 255. The first failing field ends the read, and result.edit then
  // holds only the fields before it.
  const Outcome<std::uint32_t> tp = readDecimal(panel.tp, 255);
  if (!tp) {
    result.refusal = EditRefusal{"TP (index)", tp.message()};
    return result;
  }
  edit.tpIndex = static_cast<int>(*tp);
  const std::string* texts[] = {&panel.sid,  &panel.vpid, &panel.apid,
                                &panel.vecm, &panel.aecm, &panel.pcr};
  for (int i = 0; i < ChannelEdit::kIdentifiers; ++i) {
    const Outcome<std::uint32_t> number = readIdentifier(*texts[i], mode);
    if (!number) {
      result.refusal = EditRefusal{kIdentifierLabels[i], number.message()};
      return result;
    }
    // Both readers cap values at 0xFFFF, so the narrowing keeps every value, including kNoValue.
    edit.identifiers[i] = static_cast<std::uint16_t>(*number);
  }
  return result;
}

}  // namespace quorix
