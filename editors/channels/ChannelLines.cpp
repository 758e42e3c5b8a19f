// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelLines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ByteOrder.h"
#include "HexText.h"

namespace quorix {

namespace {

bool isVisible(char c) { return c >= 0x21 && c <= 0x7E; }

constexpr std::uint64_t kLowBandOscillatorKhz = 9750000;
constexpr std::uint64_t kHighBandOscillatorKhz = 10600000;
constexpr int kNumberWidth = 5;

// The lines are built column by column in place: a full image has tens of
// thousands of them, and printf-style formatting was most of a load's time.
// Each writer fills exactly its width and returns the position after it.

// "00" to "99": two digits per division.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

constexpr std::array<std::uint32_t, 9> kPowersOfTen = {1,      10,      100,      1000,     10000,
                                                       100000, 1000000, 10000000, 100000000};

// `value` right-aligned in `width` (at most 8) columns, as "%*u" puts it; a
// value too wide for its column fills it with '#' rather than shifting every
// column after it. Digits go straight to their place two at a time: this
// runs seven times a line, 70,000 lines a load.
char* putDecimal(char* out, std::uint32_t value, int width) {
  char* const end = out + width;
  if (value >= kPowersOfTen[static_cast<std::size_t>(width)]) {
    std::fill(out, end, '#');
    return end;
  }
  char* digit = end;
  for (; value >= 100; value /= 100) {
    digit -= 2;
    std::memcpy(digit, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (value >= 10) {
    digit -= 2;
    std::memcpy(digit, &kDigitPairs[2 * value], 2);
  } else {
    *--digit = static_cast<char>('0' + value);
  }
  while (digit != out) *--digit = ' ';
  return end;
}

char* putDigit(char* out, int value) {
  *out = static_cast<char>('0' + value);
  return out + 1;
}

template <std::size_t N>
char* putText(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);  // a constant size, so no call
  return out + N - 1;
}

char* putSeparator(char* out) {
  *out = ';';
  return out + 1;
}

char* putNumber(char* out, std::uint16_t value, NumberMode mode) {
  if (value == kNoValue)
    return mode == NumberMode::Decimal ? putText(out, "    -") : putText(out, "   - ");
  if (mode == NumberMode::Decimal) return putDecimal(out, value, kNumberWidth);
  putHexDigits(out, value, 4);
  out[4] = ' ';
  return out + kNumberWidth;
}

// How a name byte shows: a printable byte other than the separator as
// itself, anything else as a blank.
constexpr std::array<char, 256> kShownNameBytes = [] {
  std::array<char, 256> shown{};
  for (int b = 0; b < 256; ++b)
    shown[b] = (b >= 0x20 && b <= 0x7E && b != ';') ? static_cast<char>(b) : ' ';
  return shown;
}();

// The bytes up to the first zero, as they show, left-aligned in 16 columns:
// the blanks in front of the first visible character move behind the name.
// The second pass makes its 16 stores without a branch on the bytes, which
// can be anything.
void putChannelName(char* out, std::span<const std::uint8_t, 16> name) {
  std::size_t first = 0;
  while (first < name.size() && name[first] != 0 && !isVisible(kShownNameBytes[name[first]]))
    ++first;
  bool ended = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const std::size_t from = first + i;
    ended = ended || from >= name.size() || name[from] == 0;
    out[i] = ended ? ' ' : kShownNameBytes[name[from]];
  }
}

// kHz as MHz with three decimals in 11 columns ("%11.3f" of kHz / 1000).
char* putMegahertz(char* out, std::uint64_t kilohertz) {
  putDecimal(out, static_cast<std::uint32_t>(kilohertz / 1000), 7);
  out[7] = '.';
  const auto fraction = static_cast<unsigned>(kilohertz % 1000);
  out[8] = static_cast<char>('0' + fraction / 100);
  out[9] = static_cast<char>('0' + fraction / 10 % 10);
  out[10] = static_cast<char>('0' + fraction % 10);
  return out + 11;
}

}  // namespace

ChannelRecord ChannelRecord::decode(std::span<const std::uint8_t, kChannelRecordSize> bytes) {
  ChannelRecord record;
  std::copy_n(bytes.begin(), record.name.size(), record.name.begin());
  const std::uint8_t* p = bytes.data();
  record.flags = p[16];
  record.tpIndex = p[17];
  record.sid = readBigEndian16(p + 18);
  record.vpid = readBigEndian16(p + 20);
  record.apid = readBigEndian16(p + 22);
  record.vecm = readBigEndian16(p + 24);
  record.aecm = readBigEndian16(p + 26);
  record.pcr = readBigEndian16(p + 28);
  return record;
}

TransponderRecord TransponderRecord::decode(
    std::span<const std::uint8_t, kTransponderRecordSize> bytes) {
  const std::uint8_t* p = bytes.data();
  TransponderRecord record;
  record.frequency = readBigEndian32(p);
  record.tid = readBigEndian16(p + 4);
  record.nid = readBigEndian16(p + 6);
  record.channels = p[8];
  record.symbolRateCode = p[9];
  record.fecCode = p[10];
  record.tuningFlags = p[11];
  return record;
}

std::string renderNumber(std::uint16_t value, NumberMode mode) {
  std::string text(kNumberWidth, ' ');
  putNumber(text.data(), value, mode);
  return text;
}

std::string cleanChannelName(std::span<const std::uint8_t, 16> name) {
  std::string cleaned(name.size(), ' ');
  putChannelName(cleaned.data(), name);
  return cleaned;
}

int channelCategory(const ChannelRecord& c) {
  if (c.vpid == 0) return 0;
  if (c.vpid != kNoValue) return 1;
  if (c.apid != kNoValue) return 2;
  if (c.pcr != kNoValue) return 4;
  if (c.sid != 0) return 3;
  return 0;
}

void writeChannelLine(char* out, const ChannelRecord& c, NumberMode mode) {
  putChannelName(out, c.name);
  char* p = putSeparator(out + c.name.size());
  for (int digit : {channelCategory(c), (c.flags >> 1) & 1, c.flags & 1, (c.flags >> 2) & 1})
    p = putSeparator(putDigit(p, digit));
  p = putSeparator(putDecimal(p, c.tpIndex, 3));
  for (std::uint16_t id : {c.sid, c.vpid, c.apid, c.vecm, c.aecm, c.pcr})
    p = putSeparator(putNumber(p, id, mode));
}

std::string formatChannelLine(const ChannelRecord& c, NumberMode mode) {
  std::string line(kChannelLineLength, ' ');
  writeChannelLine(line.data(), c, mode);
  return line;
}

std::uint64_t displayedFrequencyKhz(const TransponderRecord& t) {
  const bool highBand = (t.tuningFlags & 0x01) != 0;
  return std::uint64_t{t.frequency} + (highBand ? kHighBandOscillatorKhz : kLowBandOscillatorKhz);
}

void writeTransponderLine(char* out, int number, const TransponderRecord& t, NumberMode mode) {
  char* p = out;
  if (number >= 0)
    p = putDecimal(p, static_cast<std::uint32_t>(number), 4);
  else
    p = putText(p, "####");
  p = putText(putSeparator(p), "  ");
  // The largest stored value still fits the 11-character frequency column.
  p = putSeparator(putMegahertz(p, displayedFrequencyKhz(t)));
  p = putSeparator(putNumber(p, t.tid, mode));
  p = putSeparator(putNumber(p, t.nid, mode));
  for (std::uint8_t field : {t.channels, t.symbolRateCode, t.fecCode, t.tuningFlags})
    p = putSeparator(putDecimal(p, field, 6));
}

std::string formatTransponderLine(int number, const TransponderRecord& t, NumberMode mode) {
  std::string line(kTransponderLineLength, ' ');
  writeTransponderLine(line.data(), number, t, mode);
  return line;
}

}  // namespace quorix
