/*
 * Checks the helpers that turn decoded channel and transponder records into fixed-width table
 * lines: name cleaning, the channel category, five-character number rendering and the column
 * layout of whole lines. Each record is first built as bytes by the test-image helpers and then
 * decoded, so every case runs decode and formatting together. Expected values are exact strings,
 * so a column shifted by one character fails the test.
 */
#include "ChannelLines.h"

#include <gtest/gtest.h>

#include <array>

#include "TestImages.h"

namespace quorix {

namespace {

// Encodes the spec into raw record bytes and decodes them through a span whose fixed extent is
// kChannelRecordSize.
ChannelRecord decodeChannel(const ChannelSpec& spec) {
  const auto bytes = channelRecord(spec);
  return ChannelRecord::decode(std::span<const std::uint8_t, kChannelRecordSize>(bytes.data(),
                                                                                  bytes.size()));
}

// Does the same for transponders, with the extent kTransponderRecordSize.
TransponderRecord decodeTransponder(const TransponderSpec& spec) {
  const auto bytes = transponderRecord(spec);
  return TransponderRecord::decode(
      std::span<const std::uint8_t, kTransponderRecordSize>(bytes.data(), bytes.size()));
}

// The array starts zeroed, so a raw name shorter than 16 bytes behaves like a zero-padded record
// name.
std::string cleaned(const std::string& raw) {
  std::array<std::uint8_t, 16> name{};
  std::copy(raw.begin(), raw.end(), name.begin());
  return cleanChannelName(name);
}

// Leading spaces are dropped and the name is left-aligned. ';', control bytes, 0x7F and high bytes
// each become a space, so "A;B\nC\x7F\x1F\xE9z" gives "A B C   z". Every result is 16 characters.
TEST(ChannelName, IsCleanedToSixteenLeftAlignedCharacters) {
  struct Case { std::string raw; std::string expected; };
  const Case cases[] = {
      {std::string("ABC\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), "ABC             "},
      {"  ABC           ", "ABC             "},
      {"A;B\nC\x7F\x1F\xE9z", "A B C   z       "},
      // Everything after the first zero byte is blanked, even printable bytes.
      {std::string("AB\0CD", 5), "AB              "},
      {";;  ", "                "},
      {"", "                "},
      {"0123456789ABCDEF", "0123456789ABCDEF"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleaned(c.raw), c.expected) << c.raw;
}

// 0xFFFF marks an absent PID. With no PIDs at all, the category depends only on whether the SID is
// zero.
TEST(ChannelCategory, FollowsTheCarriedPids) {
  struct Case { std::uint16_t sid, vpid, apid, pcr; int category; };
  const Case cases[] = {
      {1, 0x100, 0xFFFF, 0xFFFF, 1},     // video
      {1, 0, 0x100, 0x100, 0},           // VPID 0 wins over everything
      {1, 0xFFFF, 0x100, 0xFFFF, 2},     // audio only
      {1, 0xFFFF, 0xFFFF, 0x200, 4},
      {5, 0xFFFF, 0xFFFF, 0xFFFF, 3},
      {0, 0xFFFF, 0xFFFF, 0xFFFF, 0},
  };
  for (const auto& c : cases) {
    ChannelSpec spec;
    spec.sid = c.sid;
    spec.vpid = c.vpid;
    spec.apid = c.apid;
    spec.pcr = c.pcr;
    EXPECT_EQ(channelCategory(decodeChannel(spec)), c.category)
        << c.sid << " " << c.vpid << " " << c.apid << " " << c.pcr;
  }
}

// Decimal is right-aligned in five characters. Hex is four uppercase digits and a trailing space.
// 0xFFFF shows as a dash in the last digit position of each mode, while 0xFFFE is an ordinary
// value.
TEST(NumberRendering, GivesFiveCharactersInBothModes) {
  EXPECT_EQ(renderNumber(0x002A, NumberMode::Decimal), "   42");
  EXPECT_EQ(renderNumber(0x002A, NumberMode::Hexadecimal), "002A ");
  EXPECT_EQ(renderNumber(0xFFFF, NumberMode::Decimal), "    -");
  EXPECT_EQ(renderNumber(0xFFFF, NumberMode::Hexadecimal), "   - ");
  EXPECT_EQ(renderNumber(0xFFFE, NumberMode::Decimal), "65534");
  EXPECT_EQ(renderNumber(0xABCD, NumberMode::Hexadecimal), "ABCD ");
}

// The transponder index stays decimal and right-aligned in three characters in both modes. A PCR
// of 0 prints as a number, not as a dash.
TEST(ChannelLine, PutsEveryFieldAtItsColumn) {
  ChannelSpec spec;
  spec.name = "  News 24";
  spec.flags = 0x03;  // parental block and favourite, not active
  spec.tpIndex = 7;
  spec.sid = 0x002A;
  spec.vpid = 0x0200;
  spec.apid = 0x0201;
  spec.vecm = 0xFFFF;
  spec.aecm = 0x1FFE;
  spec.pcr = 0;
  EXPECT_EQ(formatChannelLine(decodeChannel(spec), NumberMode::Decimal),
            "News 24         ;1;1;1;0;  7;   42;  512;  513;    -; 8190;    0;");
  EXPECT_EQ(formatChannelLine(decodeChannel(spec), NumberMode::Hexadecimal),
            "News 24         ;1;1;1;0;  7;002A ;0200 ;0201 ;   - ;1FFE ;0000 ;");
  // substr(17, 12) covers the four flag columns and the transponder index, here 255 filling all
  // three characters.
  spec.flags = 0xFC;  // only active among the shown bits
  spec.tpIndex = 255;
  EXPECT_EQ(formatChannelLine(decodeChannel(spec), NumberMode::Decimal).substr(17, 12),
            "1;0;0;1;255;");
}

// The cleared line must have ';' at exactly the positions a formatted default record has, so
// swapping one for the other keeps every column aligned.
TEST(ChannelLine, FixedLinesHaveTheSeparatorsOfRealLines) {
  const std::string real = formatChannelLine(decodeChannel(ChannelSpec{}), NumberMode::Decimal);
  ASSERT_EQ(real.size(), kChannelLineLength);
  ASSERT_EQ(kClearedChannelLine.size(), kChannelLineLength);
  for (std::size_t i = 0; i < real.size(); ++i)
    EXPECT_EQ(real[i] == ';', kClearedChannelLine[i] == ';') << "position " << i + 1;
}

// The stored value is read as thousandths of a MHz plus an oscillator chosen by bit 0. For
// example, 1100000 becomes 1100.000 + 9750 = 10850.000 on the low band and 1100.000 + 10600 =
// 11700.000 on the high band. 0xFFFFFFFF gives 4294967.295 + 10600, still 11 characters.
TEST(TransponderLine, ShowsTheFrequencyWithTheLnbOscillatorAdded) {
  struct Case { std::uint32_t frequency; std::uint8_t flags; const char* column; };
  const Case cases[] = {
      {1100000, 0x01, "  11700.000"},   // high band
      {1100000, 0x00, "  10850.000"},   // low band: no wrap below 9750 MHz
      {1100000, 0xFE, "  10850.000"},   // only bit 0 picks the band
      {0, 0x00, "   9750.000"},
      {1234567, 0x01, "  11834.567"},
      {0xFFFFFFFF, 0x01, "4305567.295"},  // still no wrap, still 11 characters
  };
  for (const auto& c : cases) {
    TransponderSpec spec;
    spec.frequency = c.frequency;
    spec.tuningFlags = c.flags;
    const std::string line = formatTransponderLine(1, decodeTransponder(spec), NumberMode::Decimal);
    ASSERT_EQ(line.size(), kTransponderLineLength) << line;
    EXPECT_EQ(line.substr(7, 11), c.column) << line;
  }
}

// Flags 0x13 have bit 0 set, so the band is high (11700.000), and they print as 19 in both modes.
// TID 0x0401 is 1025 in decimal.
TEST(TransponderLine, PutsEveryFieldAtItsColumn) {
  TransponderSpec spec;
  spec.tid = 0x0401;
  spec.nid = 0xFFFF;
  spec.channels = 12;
  spec.symbolRateCode = 20;
  spec.fecCode = 7;
  spec.tuningFlags = 0x13;
  EXPECT_EQ(formatTransponderLine(31, decodeTransponder(spec), NumberMode::Decimal),
            "  31;    11700.000; 1025;    -;    12;    20;     7;    19;");
  EXPECT_EQ(formatTransponderLine(31, decodeTransponder(spec), NumberMode::Hexadecimal),
            "  31;    11700.000;0401 ;   - ;    12;    20;     7;    19;");
  ASSERT_EQ(kEmptyChannelLine.size(), kTransponderLineLength);
}

}  // namespace

}  // namespace quorix
