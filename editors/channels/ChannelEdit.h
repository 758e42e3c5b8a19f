// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ChannelLines.h"
#include "Outcome.h"

namespace quorix {

// What the edit panel (or an imported CSV row) asks of one channel; a field
// without a value stays as it is.
struct ChannelEdit {
  enum Identifier { Sid, Vpid, Apid, Vecm, Aecm, Pcr, kIdentifiers };

  std::optional<std::string> name;
  std::optional<bool> favourite, parental, active;
  std::optional<int> tpIndex;
  std::array<std::optional<std::uint16_t>, kIdentifiers> identifiers;
};

// A refused edit: which field and why.
struct EditRefusal {
  std::string field;  // as the edit panel labels it: "Channel name", "TP (index)", "SID", ...
  std::string reason;

  std::string text() const { return field + ": " + reason; }
};

// A number typed into a field or read from a line: its value, or why it is
// not one. Blanks around it are allowed.
// An identifier as the lines and the edit panel show it in `mode`: "-" for
// none (0xFFFF), else decimal or hexadecimal digits up to 65535 / FFFF.
Outcome<std::uint32_t> readIdentifier(std::string_view text, NumberMode mode);
// A decimal number from 0 to `max`.
Outcome<std::uint32_t> readDecimal(std::string_view text, std::uint32_t max);

// The edit panel's fields as an edit, or the first field that is not a
// number in range (TP is decimal, the identifiers in the window's mode).
struct PanelEdit {
  ChannelEdit edit;
  std::optional<EditRefusal> refusal;
};
struct EditPanelContents;
PanelEdit readEditPanel(const EditPanelContents& panel, NumberMode mode);

// The parts of a record an edit sets. A name is left as it is when it reads
// as the one shown (its bytes stay as they were read); a new one is written
// zero-padded.
void setChannelName(ChannelRecord& record, std::string_view name);
std::optional<EditRefusal> checkChannelName(std::string_view name);
void setChannelFlag(ChannelRecord& record, std::uint8_t bit, bool on);
std::uint16_t& channelIdentifier(ChannelRecord& record, int which);
inline constexpr std::uint8_t kFavouriteBit = 0x02, kParentalBit = 0x01, kActiveBit = 0x04;

// Names are stored in 8-bit (Latin-1) characters; messages are UTF-8.
std::string latin1AsUtf8(std::string_view text);
// A UTF-8 text (a typed name, a CSV cell) in the image's 8-bit characters,
// or the first character that has none, named.
Outcome<std::string> utf8ToLatin1(std::string_view text);
// A character for a message: "x" (0x78), or only its code when it is a
// control character.
std::string characterText(char c);

// Blanks at both ends removed.
std::string_view withoutBlanks(std::string_view text);
// The text in double quotes, as messages name what was typed.
std::string quoted(std::string_view text);

}  // namespace quorix
