// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>

#include "TestImages.h"

namespace quorix {

namespace {

// Builds the raw record bytes from the field values and decodes them with the real decoder, so
// every test goes through the same byte layout the loader reads. The fixed-extent span assumes
// channelRecord returns exactly kChannelRecordSize bytes.
ChannelRecord decodeChannel(const ChannelFields& fields) {
  const auto bytes = channelRecord(fields);
  return ChannelRecord::decode(
      std::span<const std::uint8_t, kChannelRecordSize>(bytes.data(), bytes.size()));
}

TransponderRecord decodeTransponder(const TransponderFields& fields) {
  const auto bytes = transponderRecord(fields);
  return TransponderRecord::decode(
      std::span<const std::uint8_t, kTransponderRecordSize>(bytes.data(), bytes.size()));
}

// Copies the input into a zero-filled 16-byte name, so unspecified bytes are zero; inputs must be
// at most 16 bytes long.
std::string cleaned(const std::string& raw) {
  std::array<std::uint8_t, 16> name{};
  std::copy(raw.begin(), raw.end(), name.begin());
  return cleanChannelName(name);
}

// Leading spaces are dropped and the rest left-aligned. Trailing zeros, ';', control bytes, DEL
// and bytes above the printable range all become spaces. Interior spaces are kept, so
// "A;B\nC\x7F\x1F\xE9z" gives "A B C", then three spaces and "z".
TEST(ChannelName, IsCleanedToSixteenLeftAlignedCharacters) {
  struct Case {
    std::string raw;
    std::string expected;
  };
  // Strings holding zero bytes need an explicit length, since the const char* constructor stops at
  // the first zero.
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

// 0xFFFF means no PID. A VPID of 0 gives category 0 whatever else is set, and any other VPID gives
// 1. An APID alone gives 2 and a PCR alone gives 4. With no PID at all, a nonzero SID gives 3 and
// SID 0 gives 0.
TEST(ChannelCategory, FollowsTheCarriedPids) {
  struct Case {
    std::uint16_t sid, vpid, apid, pcr;
    int category;
  };
  const Case cases[] = {
      {1, 0x100, 0xFFFF, 0xFFFF, 1},  // video
      {1, 0, 0x100, 0x100, 0},        // VPID 0 wins over everything
      {1, 0xFFFF, 0x100, 0xFFFF, 2},  // audio only
      {1, 0xFFFF, 0xFFFF, 0x200, 4}, {5, 0xFFFF, 0xFFFF, 0xFFFF, 3}, {0, 0xFFFF, 0xFFFF, 0xFFFF, 0},
  };
  for (const auto& c : cases) {
    ChannelFields channel;
    channel.sid = c.sid;
    channel.vpid = c.vpid;
    channel.apid = c.apid;
    channel.pcr = c.pcr;
    EXPECT_EQ(channelCategory(decodeChannel(channel)), c.category)
        << c.sid << " " << c.vpid << " " << c.apid << " " << c.pcr;
  }
}

// Both modes give five characters. Decimal is right-aligned. Hex is four zero-padded uppercase
// digits plus a trailing space. Only 0xFFFF counts as no value and shows as a dash where the last
// digit would be; 0xFFFE prints normally.
TEST(NumberRendering, GivesFiveCharactersInBothModes) {
  EXPECT_EQ(renderNumber(0x002A, NumberMode::Decimal), "   42");
  EXPECT_EQ(renderNumber(0x002A, NumberMode::Hexadecimal), "002A ");
  EXPECT_EQ(renderNumber(0xFFFF, NumberMode::Decimal), "    -");
  EXPECT_EQ(renderNumber(0xFFFF, NumberMode::Hexadecimal), "   - ");
  EXPECT_EQ(renderNumber(0xFFFE, NumberMode::Decimal), "65534");
  EXPECT_EQ(renderNumber(0xABCD, NumberMode::Hexadecimal), "ABCD ");
}

// The line is the 16-character cleaned name, then the category, three flag bits, the transponder
// index in width 3 and six five-character numbers, each followed by ';'. Category 1 comes from
// VPID 0x0200. A PCR of 0 is a real value, so it shows as "0" or "0000 ", not as a dash.
TEST(ChannelLine, PutsEveryFieldAtItsColumn) {
  ChannelFields channel;
  channel.name = "  News 24";
  channel.flags = 0x03;  // parental block and favourite, not active
  channel.tpIndex = 7;
  channel.sid = 0x002A;
  channel.vpid = 0x0200;
  channel.apid = 0x0201;
  channel.vecm = 0xFFFF;
  channel.aecm = 0x1FFE;
  channel.pcr = 0;
  EXPECT_EQ(formatChannelLine(decodeChannel(channel), NumberMode::Decimal),
            "News 24         ;1;1;1;0;  7;   42;  512;  513;    -; 8190;    0;");
  EXPECT_EQ(formatChannelLine(decodeChannel(channel), NumberMode::Hexadecimal),
            "News 24         ;1;1;1;0;  7;002A ;0200 ;0201 ;   - ;1FFE ;0000 ;");
  // Offset 17 is the category column, right after the name and its ';'. With 0xFC, only bit 2
  // among the three shown bits is set, and higher bits are ignored. Index 255 exactly fills its
  // width of 3.
  channel.flags = 0xFC;  // only active among the shown bits
  channel.tpIndex = 255;
  EXPECT_EQ(formatChannelLine(decodeChannel(channel), NumberMode::Decimal).substr(17, 12),
            "1;0;0;1;255;");
}

// Checks that every ';' position matches in both directions, so a cleared row keeps its columns
// aligned with real rows. Positions are reported 1-based.
TEST(ChannelLine, FixedLinesHaveTheSeparatorsOfRealLines) {
  const std::string real = formatChannelLine(decodeChannel(ChannelFields{}), NumberMode::Decimal);
  ASSERT_EQ(real.size(), kChannelLineLength);
  ASSERT_EQ(kClearedChannelLine.size(), kChannelLineLength);
  for (std::size_t i = 0; i < real.size(); ++i)
    EXPECT_EQ(real[i] == ';', kClearedChannelLine[i] == ';') << "position " << i + 1;
}

// The frequency is stored in kHz. Bit 0 adds a 10600 MHz oscillator, otherwise 9750 MHz is added.
// For example, 1100000 kHz is 1100 MHz, which gives 11700.000 high and 10850.000 low. 0xFFFFFFFF
// with the high band gives 4294967.295 + 10600 = 4305567.295, so the sum must not wrap at 32 bits.
TEST(TransponderLine, ShowsTheFrequencyWithTheLnbOscillatorAdded) {
  struct Case {
    std::uint32_t frequency;
    std::uint8_t flags;
    const char* column;
  };
  const Case cases[] = {
      {1100000, 0x01, "  11700.000"},  // high band
      {1100000, 0x00, "  10850.000"},  // low band: no wrap below 9750 MHz
      {1100000, 0xFE, "  10850.000"},  // only bit 0 picks the band
      {0, 0x00, "   9750.000"},          {1234567, 0x01, "  11834.567"},
      {0xFFFFFFFF, 0x01, "4305567.295"},  // still no wrap, still 11 characters
  };
  for (const auto& c : cases) {
    TransponderFields transponder;
    transponder.frequency = c.frequency;
    transponder.tuningFlags = c.flags;
    const std::string line =
        formatTransponderLine(1, decodeTransponder(transponder), NumberMode::Decimal);
    ASSERT_EQ(line.size(), kTransponderLineLength) << line;
    // The column starts after the four-digit row number, its ';' and two spaces.
    EXPECT_EQ(line.substr(7, 11), c.column) << line;
  }
}

// TID 0x0401 shows as 1025 or "0401 ", and NID 0xFFFF shows as a dash. The last four fields print
// in decimal with width 6 in both modes: tuning flags 0x13 show as 19, and their bit 0 selects the
// high band.
TEST(TransponderLine, PutsEveryFieldAtItsColumn) {
  TransponderFields transponder;
  transponder.tid = 0x0401;
  transponder.nid = 0xFFFF;
  transponder.channels = 12;
  transponder.symbolRateCode = 20;
  transponder.fecCode = 7;
  transponder.tuningFlags = 0x13;
  EXPECT_EQ(formatTransponderLine(31, decodeTransponder(transponder), NumberMode::Decimal),
            "  31;    11700.000; 1025;    -;    12;    20;     7;    19;");
  EXPECT_EQ(formatTransponderLine(31, decodeTransponder(transponder), NumberMode::Hexadecimal),
            "  31;    11700.000;0401 ;   - ;    12;    20;     7;    19;");
  ASSERT_EQ(kEmptyChannelLine.size(), kTransponderLineLength);
}

// The lines are built column by column in place; printf lays the same
// columns out independently. Random records must come out alike both ways.
std::string printfNumber(std::uint16_t value, NumberMode mode) {
  // An independent reference for renderNumber. "%4.4X" zero-pads to four hex digits. Every result
  // is five characters, so the 8-byte buffer always holds it with its terminator.
  if (value == kNoValue) return mode == NumberMode::Decimal ? "    -" : "   - ";
  char text[8];
  std::snprintf(text, sizeof text, mode == NumberMode::Decimal ? "%5u" : "%4.4X ", unsigned{value});
  return text;
}

// The fixed seed makes failures reproducible, and the rounds alternate between the two number
// modes.
TEST(LineColumns, AgreeWithPrintfForRandomRecords) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    const NumberMode mode = round % 2 ? NumberMode::Hexadecimal : NumberMode::Decimal;
    std::array<std::uint8_t, kChannelRecordSize> bytes;
    // One byte in four is set to 0xFF, so 0xFFFF "no value" fields come up often; otherwise the
    // low byte of a random draw is used.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 4 ? random() : 0xFF);
    const ChannelRecord c = ChannelRecord::decode(bytes);
    // The channel line needs 65 characters plus the terminator, so 80 is enough for both formats.
    char expected[80];
    // The flag columns print bits 1, 0 and 2 in that order, matching the line tests above.
    std::snprintf(expected, sizeof expected, "%16s;%d;%d;%d;%d;%3d;%5s;%5s;%5s;%5s;%5s;%5s;",
                  cleanChannelName(c.name).c_str(), channelCategory(c), (c.flags >> 1) & 1,
                  c.flags & 1, (c.flags >> 2) & 1, int{c.tpIndex},
                  printfNumber(c.sid, mode).c_str(), printfNumber(c.vpid, mode).c_str(),
                  printfNumber(c.apid, mode).c_str(), printfNumber(c.vecm, mode).c_str(),
                  printfNumber(c.aecm, mode).c_str(), printfNumber(c.pcr, mode).c_str());
    ASSERT_EQ(formatChannelLine(c, mode), expected);

    // Reuses the leading bytes of the same random buffer as a transponder record.
    const TransponderRecord t =
        TransponderRecord::decode(std::span<const std::uint8_t, kTransponderRecordSize>(
            bytes.data(), kTransponderRecordSize));
    // Row numbers stay within 1..9999, so they fit the four-character column.
    const int number = 1 + static_cast<int>(random() % 9999);
    // Dividing the kHz value by 1000 as a double reproduces the MHz column, with three decimals
    // and width 11.
    std::snprintf(expected, sizeof expected, "%4d;  %11.3f;%5s;%5s;%6d;%6d;%6d;%6d;", number,
                  static_cast<double>(displayedFrequencyKhz(t)) / 1000.0,
                  printfNumber(t.tid, mode).c_str(), printfNumber(t.nid, mode).c_str(),
                  int{t.channels}, int{t.symbolRateCode}, int{t.fecCode}, int{t.tuningFlags});
    ASSERT_EQ(formatTransponderLine(number, t, mode), expected);
  }
}

// 10000 needs five digits and -1 is negative. Both are shown as "####" so the line keeps
// kTransponderLineLength.
TEST(TransponderLine, ANumberTooWideForItsColumnKeepsTheLineLength) {
  for (int number : {10000, -1}) {
    const std::string line =
        formatTransponderLine(number, TransponderRecord{}, NumberMode::Decimal);
    EXPECT_EQ(line.substr(0, 5), "####;") << number;
    EXPECT_EQ(line.size(), kTransponderLineLength) << number;
  }
}

}  // namespace

}  // namespace quorix
