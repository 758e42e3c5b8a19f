// SPDX-License-Identifier: GPL-2.0-or-later
#include "ValueInspector.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "HexText.h"

namespace quorix {

namespace {

// 1980-01-01 00:00:00 UTC.
constexpr std::uint64_t kFirstPlausibleTime = 315532800;

// Only the first `width` bytes are read, and the caller checks there are that many. For Little the
// loop starts at the last byte, so bytes 34 12 at width 2 give 0x1234 (the first step gives 0x12,
// the second 0x1234), and Big gives 0x3412.
std::uint64_t load(const std::vector<std::uint8_t>& bytes, std::size_t width, ByteOrder order) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint8_t byte = order == ByteOrder::Little ? bytes[width - 1 - i] : bytes[i];
    value = value << 8 | byte;
  }
  return value;
}

// Byte i of the value, counted from the lowest, goes to index i for Little or the mirrored index
// for Big. Bits above the width are dropped by the cast, so 0x1234 stored at width 1 is just 34.
std::vector<std::uint8_t> store(std::uint64_t value, std::size_t width, ByteOrder order) {
  std::vector<std::uint8_t> bytes(width);
  for (std::size_t i = 0; i < width; ++i) {
    const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
    bytes[order == ByteOrder::Little ? i : width - 1 - i] = byte;
  }
  return bytes;
}

// Moves the width's top bit up to bit 63, then shifts it back down as a signed value so the sign
// is copied into the high bits. For example, 0xFF at width 1 uses shift 56 and gives -1; width 8
// uses shift 0 and the value is only reinterpreted.
std::int64_t signExtended(std::uint64_t value, std::size_t width) {
  const unsigned shift = static_cast<unsigned>(64 - 8 * width);
  return static_cast<std::int64_t>(value << shift) >> shift;
}

bool isSigned(ValueKind kind) {
  return kind == ValueKind::Signed8 || kind == ValueKind::Signed16 || kind == ValueKind::Signed32 ||
         kind == ValueKind::Signed64;
}

template <class Number>
std::string shortest(Number value) {
  // to_chars with no format gives the shortest text that reads back as the same float or double;
  // 64 characters is ample room for it.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Only control bytes reach this: four get their C escape and every other one becomes \x followed
// by hexText of the byte.
std::string escaped(std::uint8_t byte) {
  switch (byte) {
    case 0x00: return "\\0";
    case 0x09: return "\\t";
    case 0x0A: return "\\n";
    case 0x0D: return "\\r";
    default: return "\\x" + hexText(byte, 2);
  }
}

// A Latin-1 character as UTF-8 text.
std::string latin1Text(std::uint8_t byte) {
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  // This is the two-byte UTF-8 form of code points 0x80 to 0xFF. For example, 0xE9 gives 0xC3
  // (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  return {static_cast<char>(0xC0 | byte >> 6), static_cast<char>(0x80 | (byte & 0x3F))};
}

std::string timeText(std::uint64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // gmtime_r is the POSIX call that splits the seconds as UTC rather than local time, so the text
  // and parseTime agree.
  gmtime_r(&time, &parts);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out.push_back('"');
  return out;
}

Outcome<std::uint64_t> parseInteger(const InspectorField& field, std::string_view text) {
  const std::size_t width = valueWidth(field.kind);
  // Holds all bits of the width, for example 0xFFFF for width 2. Width 8 is taken apart because
  // shifting 1 left by 64 is undefined.
  const std::uint64_t mask = width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
  // mask >> 1 ^ mask leaves only the top bit (0x8000 for width 2), and sign-extending it gives the
  // lowest value, -32768; mask >> 1 gives the highest, 32767.
  const std::string range = isSigned(field.kind)
                                ? std::to_string(signExtended(mask >> 1 ^ mask, width)) + " to " +
                                      std::to_string(mask >> 1)
                                : "0 to " + std::to_string(mask);
  const std::string refusal = quoted(text) + " is not a value of " + field.name + " (" + range +
                              ", or 0x and up to " + std::to_string(2 * width) + " hex digits).";
  // 0x...: the bits as they are, for either signedness.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Hex text is taken as raw bits, so 0xFF typed into Int8 stores the bytes of -1. Any bit
    // beyond the width is refused: 0x1FF does not fit one byte.
    std::uint64_t bits = 0;
    // from_chars takes no sign here, so 0x-1 is refused. Text that is only 0x fails the size test
    // above and goes to the decimal parse, which stops at the x and refuses it.
    const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), bits, 16);
    if (error != std::errc() || end != text.data() + text.size() || (bits & ~mask) != 0)
      return Failure{refusal};
    return bits;
  }
  if (isSigned(field.kind)) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const std::int64_t lowest = signExtended(mask >> 1 ^ mask, width);
    const auto highest = static_cast<std::int64_t>(mask >> 1);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest)
      return Failure{refusal};
    // A negative value keeps only the width's bits, so -1 in Int16 becomes 0xFFFF.
    return static_cast<std::uint64_t>(value) & mask;
  }
  std::uint64_t value = 0;
  // from_chars for an unsigned type does not accept a minus sign, so -1 for UInt8 is refused
  // instead of wrapping around.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || (value & ~mask) != 0)
    return Failure{refusal};
  return value;
}

Outcome<std::uint64_t> parseFloat(const InspectorField& field, std::string_view text) {
  double value = 0;
  // from_chars also accepts inf, nan and exponents, but not a leading plus sign or surrounding
  // spaces.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return Failure{quoted(text) + " is not a number for " + field.name + "."};
  if (field.kind == ValueKind::Float64) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }
  // A finite double beyond float's range has no float to convert to, so it is refused; infinities
  // and NaN still convert.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
    return Failure{quoted(text) + " is too large for " + field.name + "."};
  const auto single = static_cast<float>(value);
  std::uint32_t bits;
  std::memcpy(&bits, &single, sizeof bits);
  return std::uint64_t{bits};
}

// One character: itself, or \0 \t \n \r \xNN.
Outcome<std::uint64_t> parseCharacter(const InspectorField& field, std::string_view text) {
  const std::string refusal =
      quoted(text) + " is not one character for " + field.name + " (or \\xNN).";
  std::uint32_t code = 0;
  // The \x form needs exactly two hex digits, and both must be consumed.
  if (text.size() == 4 && text.substr(0, 2) == "\\x") {
    const auto [end, error] = std::from_chars(text.data() + 2, text.data() + 4, code, 16);
    if (error != std::errc() || end != text.data() + 4) return Failure{refusal};
  } else if (text == "\\0" || text == "\\t" || text == "\\n" || text == "\\r") {
    code = text[1] == '0' ? 0 : text[1] == 't' ? 9 : text[1] == 'n' ? 10 : 13;
  } else if (text.size() == 1 && static_cast<std::uint8_t>(text[0]) < 0x80) {
    code = static_cast<std::uint8_t>(text[0]);
  } else if (text.size() == 2 && (static_cast<std::uint8_t>(text[0]) & 0xE0) == 0xC0 &&
             (static_cast<std::uint8_t>(text[1]) & 0xC0) == 0x80) {
    code = (static_cast<std::uint8_t>(text[0]) & 0x1Fu) << 6 |
           (static_cast<std::uint8_t>(text[1]) & 0x3Fu);
  } else {
    return Failure{refusal};
  }
  // Ascii allows only 0x00 to 0x7F; Latin-1 allows the whole byte.
  const std::uint32_t highest = field.kind == ValueKind::Ascii ? 0x7F : 0xFF;
  if (code > highest) return Failure{refusal};
  return std::uint64_t{code};
}

Outcome<std::uint64_t> parseBinary(const InspectorField& field, std::string_view text) {
  // The digits fill from the lowest bit, so 101 stores 0x05.
  if (text.empty() || text.size() > 8 || text.find_first_not_of("01") != std::string_view::npos)
    return Failure{quoted(text) + " is not up to 8 binary digits for " + field.name + "."};
  std::uint64_t value = 0;
  for (char digit : text) value = value << 1 | static_cast<std::uint64_t>(digit - '0');
  return value;
}

Outcome<std::uint64_t> parseTime(const InspectorField& field, std::string_view text) {
  // Removing the " UTC" that timeText appends lets the shown text be typed back unchanged.
  if (text.size() > 4 && text.substr(text.size() - 4) == " UTC") text.remove_suffix(4);
  const std::string refusal = quoted(text) + " is not a time for " + field.name +
                              " (YYYY-MM-DD HH:MM:SS, UTC, 1970 to 2106).";
  std::tm parts{};
  char rest = 0;
  const std::string copy(text);
  // %c only succeeds when something follows the seconds, which makes 7 conversions, so any
  // trailing text is refused.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon,
                  &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &rest) != 6)
    return Failure{refusal};
  // The typed fields are kept here because timegm rewrites parts with its normalized values.
  const int year = parts.tm_year, month = parts.tm_mon, day = parts.tm_mday;
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  // timegm reads the fields as UTC. It is not part of the C or C++ standard but is provided by the
  // usual C libraries.
  const std::time_t seconds = timegm(&parts);
  // timegm carries 31 February into March: only a date that comes back as
  // typed is one.
  if (parts.tm_year != year - 1900 || parts.tm_mon != month - 1 || parts.tm_mday != day ||
      seconds < 0 || static_cast<std::uint64_t>(seconds) > 0xFFFFFFFFu)
    return Failure{refusal};
  return static_cast<std::uint64_t>(seconds);
}

}  // namespace

const std::vector<InspectorField>& inspectorFields() {
  // Built once, on the first call. Single-byte kinds are all listed as Little because load and
  // store at width 1 touch only byte 0, whatever the order.
  static const std::vector<InspectorField> fields = {
      {ValueKind::Signed8, ByteOrder::Little, "Int8"},
      {ValueKind::Unsigned8, ByteOrder::Little, "UInt8"},
      {ValueKind::Signed16, ByteOrder::Little, "Int16 LE"},
      {ValueKind::Signed16, ByteOrder::Big, "Int16 BE"},
      {ValueKind::Unsigned16, ByteOrder::Little, "UInt16 LE"},
      {ValueKind::Unsigned16, ByteOrder::Big, "UInt16 BE"},
      {ValueKind::Signed32, ByteOrder::Little, "Int32 LE"},
      {ValueKind::Signed32, ByteOrder::Big, "Int32 BE"},
      {ValueKind::Unsigned32, ByteOrder::Little, "UInt32 LE"},
      {ValueKind::Unsigned32, ByteOrder::Big, "UInt32 BE"},
      {ValueKind::Signed64, ByteOrder::Little, "Int64 LE"},
      {ValueKind::Signed64, ByteOrder::Big, "Int64 BE"},
      {ValueKind::Unsigned64, ByteOrder::Little, "UInt64 LE"},
      {ValueKind::Unsigned64, ByteOrder::Big, "UInt64 BE"},
      {ValueKind::Float32, ByteOrder::Little, "Float32 LE"},
      {ValueKind::Float32, ByteOrder::Big, "Float32 BE"},
      {ValueKind::Float64, ByteOrder::Little, "Float64 LE"},
      {ValueKind::Float64, ByteOrder::Big, "Float64 BE"},
      {ValueKind::Ascii, ByteOrder::Little, "ASCII"},
      {ValueKind::Latin1, ByteOrder::Little, "Latin-1"},
      {ValueKind::Binary, ByteOrder::Little, "Binary"},
      {ValueKind::UnixTime32, ByteOrder::Little, "Time32 LE"},
      {ValueKind::UnixTime32, ByteOrder::Big, "Time32 BE"},
  };
  return fields;
}

std::size_t valueWidth(ValueKind kind) {
  switch (kind) {
    case ValueKind::Signed16:
    case ValueKind::Unsigned16: return 2;
    case ValueKind::Signed32:
    case ValueKind::Unsigned32:
    case ValueKind::Float32:
    case ValueKind::UnixTime32: return 4;
    case ValueKind::Signed64:
    case ValueKind::Unsigned64:
    case ValueKind::Float64: return 8;
    // Covers the 8-bit integers, Ascii, Latin1 and Binary.
    default: return 1;
  }
}

std::optional<std::string> formatValue(const InspectorField& field,
                                       const std::vector<std::uint8_t>& bytes) {
  const std::size_t width = valueWidth(field.kind);
  // Too few bytes, for example 3 near the end of the file for Int32, give nothing. Bytes beyond
  // the width are ignored.
  if (bytes.size() < width) return std::nullopt;
  const std::uint64_t raw = load(bytes, width, field.order);
  switch (field.kind) {
    case ValueKind::Signed8:
    case ValueKind::Signed16:
    case ValueKind::Signed32:
    case ValueKind::Signed64: return std::to_string(signExtended(raw, width));
    case ValueKind::Unsigned8:
    case ValueKind::Unsigned16:
    case ValueKind::Unsigned32:
    case ValueKind::Unsigned64: return std::to_string(raw);
    case ValueKind::Float32: {
      const auto bits = static_cast<std::uint32_t>(raw);
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return shortest(value);
    }
    case ValueKind::Float64: {
      double value;
      std::memcpy(&value, &raw, sizeof value);
      return shortest(value);
    }
    case ValueKind::Ascii: {
      const auto byte = static_cast<std::uint8_t>(raw);
      if (byte >= 0x80) return std::string("(not ASCII)");
      // 0x20 to 0x7E are shown as themselves; the remaining control bytes are shown escaped.
      return byte >= 0x20 && byte < 0x7F ? latin1Text(byte) : escaped(byte);
    }
    case ValueKind::Latin1: {
      const auto byte = static_cast<std::uint8_t>(raw);
      // 0x7F to 0x9F are control codes in Latin-1 and are shown escaped.
      const bool shown = (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
      return shown ? latin1Text(byte) : escaped(byte);
    }
    case ValueKind::Binary: {
      std::string digits(8, '0');
      for (int i = 0; i < 8; ++i)
        if (raw & (0x80u >> i)) digits[static_cast<std::size_t>(i)] = '1';
      return digits;
    }
    case ValueKind::UnixTime32:
      if (raw < kFirstPlausibleTime) return std::nullopt;
      return timeText(raw);
  }
  // Reached only for a ValueKind value outside the listed enumerators.
  return std::nullopt;
}

Outcome<std::vector<std::uint8_t>> parseValue(const InspectorField& field, std::string_view text) {
  // Leading and trailing spaces and tabs are removed before any parser sees the text.
  text = trimmed(text);
  Outcome<std::uint64_t> value = Failure{};
  switch (field.kind) {
    case ValueKind::Float32:
    case ValueKind::Float64: value = parseFloat(field, text); break;
    case ValueKind::Ascii:
    case ValueKind::Latin1: value = parseCharacter(field, text); break;
    case ValueKind::Binary: value = parseBinary(field, text); break;
    case ValueKind::UnixTime32: value = parseTime(field, text); break;
    default: value = parseInteger(field, text); break;
  }
  if (!value) return Failure{value.message()};
  // The value is written back in the field's width and order; for example, 300 in UInt16 BE gives
  // 01 2C.
  return store(*value, valueWidth(field.kind), field.order);
}

}  // namespace quorix
