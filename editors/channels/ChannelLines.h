// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorix {

// The fixed-column text lines the Channel List Editor works on. The character
// positions of every field are relied on by the list views, the search and the
// jumps between channels and transponders, so each formatter here always
// produces a line of the same length.

// How the 16-bit identifiers (SID, PIDs, TID, NID) are shown; fixed for the
// lifetime of an editor window.
enum class NumberMode { Decimal, Hexadecimal };

inline constexpr std::size_t kChannelRecordSize = 30;
inline constexpr std::size_t kTransponderRecordSize = 12;
inline constexpr std::size_t kChannelLineLength = 65;
inline constexpr std::size_t kTransponderLineLength = 59;
inline constexpr std::uint8_t kEmptySlotTpIndex = 255;
inline constexpr std::uint16_t kNoValue = 0xFFFF;

inline constexpr std::string_view kClearedChannelLine =
    "                ;0;0;0;0;255;    0;    0;    -;    -;    -;    -;";
inline constexpr std::string_view kEmptyChannelLine =
    " 255;Empty Channel;    0;    0;     0;     0;     0;     0;";

struct ChannelRecord {
  std::array<std::uint8_t, 16> name{};
  std::uint8_t flags = 0;  // bit 0 parental block, bit 1 favourite, bit 2 active
  std::uint8_t tpIndex = 0;
  std::uint16_t sid = 0, vpid = 0, apid = 0, vecm = 0, aecm = 0, pcr = 0;

  // `bytes` must hold kChannelRecordSize bytes (big-endian fields).
  static ChannelRecord decode(std::span<const std::uint8_t, kChannelRecordSize> bytes);
};

struct TransponderRecord {
  std::uint32_t frequency = 0;  // kHz, before the LNB offset
  std::uint16_t tid = 0, nid = 0;
  std::uint8_t channels = 0, symbolRateCode = 0, fecCode = 0, tuningFlags = 0;

  static TransponderRecord decode(std::span<const std::uint8_t, kTransponderRecordSize> bytes);
};

// "    -" / "   - " for "none", otherwise "%5d" or "%4.4X ".
std::string renderNumber(std::uint16_t value, NumberMode mode);

// Exactly 16 printable characters, left-aligned unless the name is all blanks.
std::string cleanChannelName(std::span<const std::uint8_t, 16> name);

// 0 to 4, derived from which PIDs the channel carries.
int channelCategory(const ChannelRecord& channel);

std::string formatChannelLine(const ChannelRecord& channel, NumberMode mode);
// The same line written at `out`, which takes kChannelLineLength characters
// (no terminator): a whole table is formatted this way without a string per line.
void writeChannelLine(char* out, const ChannelRecord& channel, NumberMode mode);

// Displayed frequency in kHz: the stored value is the intermediate frequency,
// so the local oscillator of a universal LNB is added back (9750 MHz in the
// low band, 10600 MHz in the high band with the 22 kHz tone on). Computed in
// 64 bits so that no stored value can wrap round.
std::uint64_t displayedFrequencyKhz(const TransponderRecord& transponder);

// `number` is the 1-based position of the record in the transponder table;
// one that does not fit the four-character column is shown as "####".
std::string formatTransponderLine(int number, const TransponderRecord& transponder,
                                  NumberMode mode);
// The same line written at `out`, which takes kTransponderLineLength characters.
void writeTransponderLine(char* out, int number, const TransponderRecord& transponder,
                          NumberMode mode);

}  // namespace quorix
