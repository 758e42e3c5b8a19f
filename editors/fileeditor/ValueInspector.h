// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"

namespace quorix {

// The bytes at the cursor read as the numbers and characters a technician
// looks for in an image: a length field, a checksum, a version word, a
// time stamp. Each field of the inspector is one row of a table (kind and
// byte order); the window shows the rows and lets a value be typed back.
enum class ValueKind {
  Signed8,
  Unsigned8,
  Signed16,
  Unsigned16,
  Signed32,
  Unsigned32,
  Signed64,
  Unsigned64,
  Float32,
  Float64,
  Ascii,
  Latin1,
  Binary,
  UnixTime32,  // seconds since 1970-01-01 00:00:00 UTC
};

enum class ByteOrder { Little, Big };

struct InspectorField {
  ValueKind kind;
  ByteOrder order;
  const char* name;  // as the panel labels it
};

// Every field of the panel, in the order it shows them.
const std::vector<InspectorField>& inspectorFields();

// How many bytes a kind reads.
std::size_t valueWidth(ValueKind kind);

// The field's value for the bytes at the cursor (as many as the working
// copy has there, at most 8); nothing when there are too few. A time
// stamp before 1980 is shown as nothing too: a small number is far more
// often a counter than a date.
std::optional<std::string> formatValue(const InspectorField& field,
                                       const std::vector<std::uint8_t>& bytes);

// The bytes a value typed into a field stands for, in the field's byte
// order. Integers in decimal, or hexadecimal after "0x"; a time stamp as
// "YYYY-MM-DD HH:MM:SS" (UTC); a character as itself (UTF-8 text); binary
// as up to 8 digits 0 and 1. Refused, with the reason, when the text is
// not such a value or does not fit the field.
Outcome<std::vector<std::uint8_t>> parseValue(const InspectorField& field, std::string_view text);

}  // namespace quorix
