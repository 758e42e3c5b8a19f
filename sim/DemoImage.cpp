// SPDX-License-Identifier: GPL-2.0-or-later
#include "DemoImage.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"

namespace quorix {

namespace DemoImage {
namespace {

// A transponder as the demo table describes it; writeTransponderTable stores the frequency less
// 10600000 kHz and turns `horizontal` into bit 1 of the record's last byte.
struct Transponder {
  uint32_t frequencyKHz;  // as tuned; stored high band, relative to the 10.6 GHz oscillator
  uint16_t tid, nid;
  uint8_t symbolRateCode, fecCode;
  bool horizontal;
};

struct Channel {
  const char* name;
  // Refers to kTransponders by position plus one. Slots 1 to 6 are used, and 255 matches none of
  // them, so channelsOn never counts the empty entries.
  uint8_t transponder;  // 1-based, 255 = empty slot
  uint8_t flags;        // bit 0 parental block, bit 1 favourite, bit 2 active
  uint16_t sid, vpid, apid, vecm, aecm, pcr;
};

// Marks a PID or ECM field that a channel does not carry. For example, radio entries have no video
// PID, and it is stored as 0xFFFF like any other field.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint8_t kActive = 0x04, kFavourite = 0x02, kParental = 0x01;

constexpr Transponder kTransponders[] = {
    {11778000, 1101, 1, 2, 2, false},   {11836000, 1102, 1, 2, 2, true},
    {11953000, 1103, 1, 2, 2, true},    {12188000, 1104, 133, 2, 2, true},
    {12480000, 1105, 133, 2, 2, false}, {12604000, 1106, 133, 0, 3, true},
};

// Holds 34 entries, 31 named and 3 empty, so the channel section's length word is 4 + 30 * 34 =
// 1024.
constexpr Channel kChannels[] = {
    {"Demo Eins", 1, kActive | kFavourite, 28106, 101, 102, kNone, kNone, 101},
    {"Demo Zwei", 1, kActive | kFavourite, 28107, 201, 202, kNone, kNone, 201},
    {"Nordkanal", 1, kActive, 28108, 301, 302, kNone, kNone, 301},
    {"Suedkanal", 1, kActive, 28109, 401, 402, kNone, kNone, 401},
    {"Radio Alpha", 1, kActive, 28110, kNone, 502, kNone, kNone, kNone},
    {"Info 24", 2, kActive | kFavourite, 28201, 1101, 1102, kNone, kNone, 1101},
    {"Wetter Aktuell", 2, kActive, 28202, 1201, 1202, kNone, kNone, 1201},
    {"Boersen TV", 2, kActive, 28203, 1301, 1302, kNone, kNone, 1301},
    {"Radio Beta", 2, kActive, 28204, kNone, 1402, kNone, kNone, kNone},
    {"Radio Gamma", 2, kActive, 28205, kNone, 1502, kNone, kNone, kNone},
    {"Sport Live", 3, kActive | kFavourite, 29001, 2101, 2102, 2103, 2104, 2101},
    {"Sport Extra", 3, kActive, 29002, 2201, 2202, 2203, 2204, 2201},
    {"Kino Klassik", 3, kActive | kParental, 29003, 2301, 2302, 2303, 2304, 2301},
    {"Kino Premiere", 3, kActive | kParental, 29004, 2401, 2402, 2403, 2404, 2401},
    {"Kinderwelt", 3, kActive, 29005, 2501, 2502, kNone, kNone, 2501},
    {"Musik Clips", 3, kActive, 29006, 2601, 2602, kNone, kNone, 2601},
    {"Doku Kanal", 4, kActive, 30101, 3101, 3102, kNone, kNone, 3101},
    {"Reise TV", 4, kActive, 30102, 3201, 3202, kNone, kNone, 3201},
    {"Kochstudio", 4, kActive, 30103, 3301, 3302, kNone, kNone, 3301},
    {"Heimat TV", 4, kActive, 30104, 3401, 3402, kNone, kNone, 3401},
    {"Radio Delta", 4, kActive, 30105, kNone, 3502, kNone, kNone, kNone},
    {"Guide Data", 4, 0, 30106, kNone, kNone, kNone, kNone, 3601},
    {"Shop 1", 5, kActive, 31001, 4101, 4102, kNone, kNone, 4101},
    {"Shop 2", 5, kActive, 31002, 4201, 4202, kNone, kNone, 4201},
    {"Regional Nord", 5, kActive, 31003, 4301, 4302, kNone, kNone, 4301},
    {"Regional Sued", 5, kActive, 31004, 4401, 4402, kNone, kNone, 4401},
    {"Radio Epsilon", 5, kActive, 31005, kNone, 4502, kNone, kNone, kNone},
    {"Update Service", 5, 0, 31006, kNone, kNone, kNone, kNone, kNone},
    {"Test Signal", 6, kActive, 32001, 5101, 5102, kNone, kNone, 5101},
    {"Radio Zeta", 6, kActive, 32002, kNone, 5202, kNone, kNone, kNone},
    {"Demo HD", 6, kActive | kFavourite, 32003, 5301, 5302, 5303, 5304, 5301},
    {"", 255, 0, 0, 0, kNone, kNone, kNone, kNone},
    {"", 255, 0, 0, 0, kNone, kNone, kNone, kNone},
    {"", 255, 0, 0, 0, kNone, kNone, kNone, kNone},
};

// A cursor into the image that holds a reference to it, so it must not outlive the vector. Every
// byte goes through vector::at, so writing past the end throws std::out_of_range instead of
// growing the image.
class Writer {
public:
  explicit Writer(std::vector<uint8_t>& image, uint32_t at) : image_(image), at_(at) {}
  void byte(uint8_t value) { image_.at(at_++) = value; }
  void big16(uint16_t value) { writeBigEndian16(take(2), value); }
  void big32(uint32_t value) { writeBigEndian32(take(4), value); }
  void little32(uint32_t value) { writeLittleEndian32(take(4), value); }
  void text(const std::string& value, size_t width) {
    for (size_t i = 0; i < width; ++i) byte(i < value.size() ? uint8_t(value[i]) : 0);
  }
  uint32_t position() const { return at_; }

private:
  // The next `count` bytes, checked against the end of the image like byte().
  uint8_t* take(uint32_t count) {
    // Checking the last byte of the span is enough to bound the whole span. For example, with
    // count 4 at 0x10040 it checks 0x10043 and then steps back to a pointer at 0x10040.
    uint8_t* start = &image_.at(at_ + count - 1) - (count - 1);
    at_ += count;
    return start;
  }

  std::vector<uint8_t>& image_;
  uint32_t at_;
};

// Deterministic words that look like a program: mostly varied, some zeros and
// repeated words, never long runs of erased bytes.
void fillCode(std::vector<uint8_t>& image, uint32_t from, uint32_t to, uint32_t seed) {
  uint32_t state = seed;
  Writer out(image, from);
  while (out.position() < to) {
    // Xorshift steps of 13, 17 and 5. The seeds passed in are nonzero, because a zero state would
    // stay zero and give only zero words.
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    // About one word in eleven becomes zero. Clearing bit 4 in the others means no word is ever
    // 0xFFFFFFFF, so erased-looking bytes never fill a whole word.
    uint32_t word = (state % 11 == 0) ? 0 : state & 0xFFFFFFEFu;
    out.little32(word);
  }
}

// A table section: 32 bytes not read by anyone, the marker, then the length word.
Writer beginSection(std::vector<uint8_t>& image, uint32_t section, const char marker[4],
                    uint32_t length) {
  // Clears the 0x40-byte header before writing. The marker argument is a three-letter literal, so
  // its four bytes include the terminating zero.
  std::fill(image.begin() + section, image.begin() + section + 0x40, 0);
  Writer out(image, section + 0x20);
  for (int i = 0; i < 4; ++i) out.byte(uint8_t(marker[i]));
  // The length word is little-endian at section + 0x40, and the returned writer stands at section
  // + 0x44, where the records start.
  Writer table(image, section + 0x40);
  table.little32(length);
  return table;
}

uint8_t channelsOn(uint8_t transponder) {
  // Tells how many channels use a given transponder. For example, transponder 1 has five and
  // transponder 6 has three.
  return uint8_t(std::count_if(std::begin(kChannels), std::end(kChannels),
                               [&](const Channel& c) { return c.transponder == transponder; }));
}

void writeTransponderTable(std::vector<uint8_t>& image) {
  uint32_t count = std::size(kTransponders);
  // Each record is 12 bytes: 4 for the frequency, 2 + 2 for the IDs, and 4 single bytes. With 6
  // transponders the length is 76.
  Writer out = beginSection(image, kTransponderSection, "TPT", 4 + 12 * count);
  for (uint32_t i = 0; i < count; ++i) {
    const Transponder& tp = kTransponders[i];
    // Stores the offset from the oscillator. For example, 11778000 becomes 1178000.
    out.big32(tp.frequencyKHz - 10600000);
    out.big16(tp.tid);
    out.big16(tp.nid);
    out.byte(channelsOn(uint8_t(i + 1)));
    out.byte(tp.symbolRateCode);
    out.byte(tp.fecCode);
    out.byte(uint8_t(0x01 | (tp.horizontal ? 0x02 : 0)));  // 22 kHz tone: high band
  }
}

void writeChannelTable(std::vector<uint8_t>& image) {
  uint32_t count = std::size(kChannels);
  Writer out = beginSection(image, kChannelSection, "TCS", 4 + 30 * count);
  for (const Channel& channel : kChannels) {
    // Pads the name with zero bytes to 16, and a longer name would be cut at 16. The flag byte
    // comes before the transponder byte, the reverse of the struct's order.
    out.text(channel.name, 16);
    out.byte(channel.flags);
    out.byte(channel.transponder);
    for (uint16_t field :
         {channel.sid, channel.vpid, channel.apid, channel.vecm, channel.aecm, channel.pcr})
      out.big16(field);
  }
}

}  // namespace

// Any value other than 0 selects the second text.
std::string firmwareIdentification(int hardwareType) {
  return hardwareType == 0 ? "DSX6071/6072 DEMO FIRMWARE V2.07 BUILD 0415"
                           : "DSI185D DEMO FIRMWARE V1.32 BUILD 0302";
}

std::vector<uint8_t> flashImage(int hardwareType, uint32_t size) {
  std::vector<uint8_t> image(size, 0xFF);
  // For example, 2 MiB gives 0x200000 - 0x40000 = 0x1C0000 as the end of the main code.
  uint32_t codeEnd = size - size / 8;  // the top eighth stays erased
  // Fills the first 64 KiB. The range 0x10000 to 0x40000 stays erased apart from the two table
  // sections.
  fillCode(image, 0x000000, 0x010000, 0x2F6B1D03u);
  // Adding the hardware type to the seed makes the main code differ between the two types.
  fillCode(image, 0x040000, codeEnd, 0x71C3A5E9u + uint32_t(hardwareType));
  writeTransponderTable(image);
  writeChannelTable(image);
  // The identification lies inside the main code range, so it has to be written after fillCode, or
  // the code would overwrite it.
  Writer id(image, kIdentificationOffset);
  id.text("BEGINNING_ID", 12);
  std::string text = firmwareIdentification(hardwareType);
  // The extra byte writes the text's terminating zero right after the 12 unterminated marker
  // bytes.
  id.text(text, text.size() + 1);
  return image;
}

}  // namespace DemoImage

}  // namespace quorix
