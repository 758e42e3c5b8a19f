// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "OutcomeAssertions.h"
#include "ValueInspector.h"

namespace quorix {

namespace {

// Looks a field up by its shown name and throws on an unknown name, so a misspelt table row fails
// loudly instead of reading some other field.
const InspectorField& field(const std::string& name) {
  for (const InspectorField& f : inspectorFields())
    if (name == f.name) return f;
  throw std::runtime_error("no field " + name);
}

std::string shown(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  // formatValue gives no value when the bytes cannot make one, shown here as "(none)" so both
  // outcomes fit one column of the table.
  return formatValue(field(name), bytes).value_or("(none)");
}

}  // namespace

// Byte patterns whose readings are known in both byte orders, sign and
// width: a high bit must never turn into the wrong sign or be lost.
TEST(ValueInspectorTest, BytePatternsReadInBothByteOrders) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* name;
    const char* expected;
  } cases[] = {
      {{0xFF}, "Int8", "-1"},
      {{0xFF}, "UInt8", "255"},
      {{0x80}, "Int8", "-128"},
      {{0x34, 0x12}, "UInt16 LE", "4660"},
      {{0x34, 0x12}, "UInt16 BE", "13330"},
      {{0xFE, 0xFF}, "Int16 LE", "-2"},
      {{0xFE, 0xFF}, "Int16 BE", "-257"},
      {{0x78, 0x56, 0x34, 0x12}, "UInt32 LE", "305419896"},
      {{0x78, 0x56, 0x34, 0x12}, "UInt32 BE", "2018915346"},
      {{0x00, 0x00, 0x00, 0x80}, "Int32 LE", "-2147483648"},
      {{0x00, 0x00, 0x00, 0x80}, "Int32 BE", "128"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "UInt64 LE", "18446744073709551615"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "Int64 BE", "-1"},
      {{0x01, 0, 0, 0, 0, 0, 0, 0x80}, "Int64 LE", "-9223372036854775807"},
      {{0x01, 0, 0, 0, 0, 0, 0, 0x80}, "UInt64 BE", "72057594037928064"},
      {{0x00, 0x00, 0x80, 0x3F}, "Float32 LE", "1"},
      {{0x3F, 0x80, 0x00, 0x00}, "Float32 BE", "1"},
      {{0x00, 0x00, 0xC0, 0x7F}, "Float32 LE", "nan"},
      {{0, 0, 0, 0, 0, 0, 0xF0, 0xBF}, "Float64 LE", "-1"},
      {{0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}, "Float64 BE", "3.141592653589793"},
      {{0x41}, "ASCII", "A"},
      {{0x0A}, "ASCII", "\\n"},
      {{0x1B}, "ASCII", "\\x1B"},
      {{0xE9}, "ASCII", "(not ASCII)"},
      {{0xE9}, "Latin-1", "\xC3\xA9"},  // é
      {{0x85}, "Latin-1", "\\x85"},
      {{0xA5}, "Binary", "10100101"},
      {{0x00, 0x5E, 0xD0, 0xB2}, "Time32 LE", "2065-01-24 05:20:00 UTC"},
      {{0x65, 0x43, 0x21, 0x00}, "Time32 BE", "2023-11-02 04:09:36 UTC"},
      {{0x10, 0x00, 0x00, 0x00}, "Time32 LE", "(none)"},  // 16 s after 1970: a counter
      {{0x34}, "UInt16 LE", "(none)"},                    // the file ends after one byte
  };
  // Worked readings: 34 12 is 0x1234 = 4660 little-endian and 0x3412 = 13330 big-endian. FE FF
  // big-endian is 0xFEFF, which is -257 as a signed value. 01 0 0 0 0 0 0 80 little-endian is
  // 0x8000000000000001 = -(2^63) + 1, and big-endian it is 0x0100000000000080 = 2^56 + 128.
  for (const auto& c : cases) EXPECT_EQ(shown(c.name, c.bytes), c.expected) << c.name;
}

// What a typed value writes, and that it reads back as typed.
TEST(ValueInspectorTest, TypedValuesBecomeTheirBytes) {
  const struct {
    const char* name;
    const char* typed;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"Int8", "-1", {0xFF}},
      {"UInt8", "0x7f", {0x7F}},
      {"Int16 BE", "-2", {0xFF, 0xFE}},
      {"UInt16 LE", "0x1234", {0x34, 0x12}},
      {"Int32 LE", " -2147483648 ", {0x00, 0x00, 0x00, 0x80}},
      {"UInt32 BE", "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Int64 LE", "0xFFFFFFFFFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"Float32 BE", "1", {0x3F, 0x80, 0x00, 0x00}},
      {"Float64 LE", "-1", {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}},
      {"ASCII", "A", {0x41}},
      {"ASCII", "\\0", {0x00}},
      {"Latin-1", "\xC3\xA9", {0xE9}},
      {"Latin-1", "\\xFF", {0xFF}},
      {"Binary", "101", {0x05}},
      {"Time32 BE", "2023-11-02 05:50:00 UTC", {0x65, 0x43, 0x38, 0x88}},
      {"Time32 LE", "2000-01-01 00:00:00", {0x80, 0x43, 0x6D, 0x38}},
  };
  for (const auto& c : cases) {
    // Each typed text must turn into exactly these bytes. Hex input gives the raw pattern of the
    // field's width, which is why the signed Int64 field accepts 0xFFFFFFFFFFFFFFFF. Spaces around
    // a number are accepted, and a binary text shorter than eight digits fills the low bits.
    const Outcome<std::vector<std::uint8_t>> bytes = parseValue(field(c.name), c.typed);
    ASSERT_TRUE(Succeeded(bytes)) << c.name << " " << c.typed;
    EXPECT_EQ(*bytes, c.bytes) << c.name << " " << c.typed;
  }
}

TEST(ValueInspectorTest, ValuesThatDoNotFitAreRefusedWithTheRange) {
  const struct {
    const char* name;
    const char* typed;
  } cases[] = {
      {"Int8", "128"},
      {"Int8", "-129"},
      {"UInt8", "-1"},
      {"UInt8", "256"},
      {"UInt16 LE", "0x10000"},
      {"UInt32 LE", "12abc"},
      {"UInt64 LE", "18446744073709551616"},
      {"Float32 LE", "1e39"},
      {"Float64 BE", "one"},
      {"ASCII", "\xC3\xA9"},
      {"Latin-1", "AB"},
      {"Binary", "102"},
      {"Binary", "101010101"},
      {"Time32 LE", "2023-02-30 00:00:00"},
      {"Time32 LE", "2200-01-01 00:00:00"},
      {"Int16 LE", ""},
  };
  // Refused inputs: one past either end of a range, trailing letters, a float too large for 32
  // bits, a word, a character outside ASCII, two characters for one byte, a digit other than 0 or
  // 1, a ninth binary digit, a date that does not exist, a year outside what Time32 takes, and
  // empty input.
  for (const auto& c : cases)
    EXPECT_TRUE(Refused(parseValue(field(c.name), c.typed))) << c.name << " " << c.typed;
  // The refusal quotes the text and names the field with its decimal range and the number of hex
  // digits allowed.
  EXPECT_TRUE(RefusedWith(parseValue(field("Int8"), "128"),
                          "\"128\" is not a value of Int8 (-128 to 127, or 0x and up to 2 hex "
                          "digits)."));
}

}  // namespace quorix
