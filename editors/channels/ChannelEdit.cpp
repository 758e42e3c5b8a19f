#include "ChannelEdit.h"

#include <algorithm>
#include <cstring>

#include "ChannelEditor.h"
#include "HexField.h"

namespace quorix {

namespace {

constexpr std::size_t kNameSize = 16;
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
  std::uint16_t* fields[] = {&record.sid,  &record.vpid, &record.apid,
                             &record.vecm, &record.aecm, &record.pcr};
  return *fields[which];
}

void setChannelFlag(ChannelRecord& record, std::uint8_t bit, bool on) {
  record.flags = static_cast<std::uint8_t>(on ? record.flags | bit : record.flags & ~bit);
}

// A new name replaces all 16 bytes, zero-padded; an unchanged one keeps the
// bytes it was read with (characters shown as blanks, bytes after its end).
void setChannelName(ChannelRecord& record, std::string_view name) {
  if (name == shownName(record)) return;
  record.name.fill(0);
  std::memcpy(record.name.data(), name.data(), std::min(name.size(), kNameSize));
}

std::optional<EditRefusal> checkChannelName(std::string_view name) {
  if (name.size() > kNameSize)
    return EditRefusal{"Channel name", quoted(name) + " has " + std::to_string(name.size()) +
                                           " characters; the name holds 16"};
  for (const char c : name)
    if (c < 0x20 || c > 0x7E || c == ';')
      return EditRefusal{"Channel name",
                         c == ';' ? std::string("a name cannot hold \";\"")
                                  : "a name holds only the characters from blank to \"~\""};
  return std::nullopt;
}

Outcome<std::uint32_t> readDecimal(std::string_view text, std::uint32_t max) {
  const std::string_view digits = withoutBlanks(text);
  if (digits.empty()) return Failure{"no number given"};
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return Failure{quoted(digits) + " is not a number"};
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), 1ull << 40);
  }
  if (value > max)
    return Failure{std::string(digits) + " is out of range (0 to " + std::to_string(max) + ")"};
  return static_cast<std::uint32_t>(value);
}

Outcome<std::uint32_t> readIdentifier(std::string_view text, NumberMode mode) {
  const std::string_view digits = withoutBlanks(text);
  if (digits == "-") return std::uint32_t{kNoValue};
  if (digits.empty()) return Failure{"no number given (- for none)"};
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
    edit.identifiers[i] = static_cast<std::uint16_t>(*number);
  }
  return result;
}

}  // namespace quorix
