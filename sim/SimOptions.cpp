// SPDX-License-Identifier: GPL-2.0-or-later
#include "SimOptions.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace quorix {

namespace {

// Being noreturn lets the parse functions below end on badValue without a return statement after
// it.
[[noreturn]] void badValue(std::string_view key, std::string_view value) {
  throw std::invalid_argument("simulator option '" + std::string(key) + "': bad value '" +
                              std::string(value) + "'");
}

uint64_t parseNumber(std::string_view key, std::string_view value, int base, uint64_t max) {
  std::string_view digits = value;
  // The 0x prefix is dropped only in base 16 and only when something follows it, so "0x" alone is
  // parsed as it stands and fails on the x.
  if (base == 16 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits.remove_prefix(2);
  uint64_t result = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result, base);
  // from_chars here takes no sign or leading space, so "-1" and " 5" fail. Leftover characters, an
  // empty string, overflow and anything above max all raise the same error, which quotes the
  // original text.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      result > max)
    badValue(key, value);
  return result;
}

void requireValue(std::string_view key, std::string_view value, bool hasValue) {
  // A key written as "key=" counts as having no value.
  if (!hasValue || value.empty())
    throw std::invalid_argument("simulator option '" + std::string(key) + "' needs a value");
}

void requireFlag(std::string_view key, bool hasValue) {
  if (hasValue)
    throw std::invalid_argument("simulator option '" + std::string(key) + "' takes no value");
}

SimBoxKind parseBox(std::string_view key, std::string_view value) {
  if (value == "own") return SimBoxKind::Own;
  if (value == "compatible") return SimBoxKind::Compatible;
  if (value == "unknown") return SimBoxKind::Unknown;
  if (value == "none") return SimBoxKind::None;
  badValue(key, value);
}

SimChipKind parseChip(std::string_view key, std::string_view value) {
  if (value == "bb") return SimChipKind::AmdBottomBoot;
  if (value == "bt") return SimChipKind::AmdTopBoot;
  if (value == "m29ab") return SimChipKind::StBottomBoot;
  if (value == "m29at") return SimChipKind::StTopBoot;
  badValue(key, value);
}

int parseHardwareType(std::string_view key, std::string_view value) {
  if (value == "dsx") return 0;
  if (value == "dsi") return 1;
  badValue(key, value);
}

const char* receiverName(int hardwareType) { return hardwareType == 0 ? "dsx" : "dsi"; }

double parseRate(std::string_view key, std::string_view value) {
  double rate = 0;
  // from_chars also takes exponent forms such as 1e-3. The result must lie in (0, 1], so 0 is
  // refused and 1 is accepted.
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rate);
  // The comparison also turns away "nan".
  if (error != std::errc() || end != value.data() + value.size() || !(rate > 0 && rate <= 1))
    badValue(key, value);
  return rate;
}

bool isDecimalNumber(std::string_view text) {
  // Only digits count, so "+3" or "3a" is not taken as a bare list number; it goes to apply and is
  // refused there as an unknown key.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Area numbers are checked once the whole list is read, so that receiver=
// may come after them.
void checkAreas(std::string_view key, const std::vector<int>& areas, int hardwareType) {
  const int count = simAreaCount(hardwareType);
  // Only the upper bound is checked, because parseArea can only yield non-negative numbers. For
  // example, area 12 passes for dsx (19 areas) but fails for dsi (areas 0 to 10).
  for (int area : areas) {
    if (area < count) continue;
    throw std::invalid_argument("simulator option '" + std::string(key) + "': there is no area " +
                                std::to_string(area) + " on the " + receiverName(hardwareType) +
                                " receiver (areas 0 to " + std::to_string(count - 1) + ")");
  }
}

int parseArea(std::string_view key, std::string_view value) {
  // The limit of 1000000 only keeps the value inside int; the bound for each receiver is applied
  // later, in finish.
  return static_cast<int>(parseNumber(key, value, 10, 1000000));
}

struct Parser {
  SimOptions options;
  bool protectGiven = false;
  bool inProtectList = false;  // bare numbers continue the last protect= list

  void item(std::string_view text) {
    size_t equals = text.find('=');
    bool hasValue = equals != std::string_view::npos;
    // An item without '=' made only of digits continues the current protect list, and any other
    // item ends it. So "protect=3,4,box=own,5" throws on the 5.
    if (!hasValue && isDecimalNumber(text)) return continueProtectList(text);
    inProtectList = false;
    // Only the first '=' splits the item, so a value such as a file name may itself contain '='.
    apply(text.substr(0, equals), hasValue ? text.substr(equals + 1) : std::string_view(),
          hasValue);
  }

  void continueProtectList(std::string_view number) {
    if (!inProtectList)
      throw std::invalid_argument("simulator option '" + std::string(number) +
                                  "': a bare number only continues a protect= list");
    options.protectedAreas.push_back(parseArea("protect", number));
  }

  void finish() {
    // finish runs after the last item, so area numbers are checked against whichever receiver the
    // whole list selects, wherever receiver= appears.
    checkAreas("protect", options.protectedAreas, options.hardwareType);
    checkAreas("erase-fail", options.eraseFailAreas, options.hardwareType);
    checkAreas("program-fail", options.programFailAreas, options.hardwareType);
  }

  void apply(std::string_view key, std::string_view value, bool hasValue) {
    auto needValue = [&] { requireValue(key, value, hasValue); };
    if (key == "receiver") {
      needValue();
      options.hardwareType = parseHardwareType(key, value);
    } else if (key == "type") {
      needValue();
      // type= takes the number directly, 0 or 1, which are the same values receiver= gives for dsx
      // and dsi.
      options.hardwareType = static_cast<int>(parseNumber(key, value, 10, 1));
    } else if (key == "box") {
      needValue();
      options.box = parseBox(key, value);
    } else if (key == "chip") {
      needValue();
      options.chip = parseChip(key, value);
    } else if (key == "base") {
      needValue();
      // base= is hex with an optional 0x prefix, up to 0xFFFF; "0x378" and "378" both give 0x378.
      options.portBase = static_cast<uint16_t>(parseNumber(key, value, 16, 0xFFFF));
    } else if (key == "flash") {
      needValue();
      options.flashFile = value;
    } else if (key == "eeprom") {
      needValue();
      options.eepromFile = value;
    } else if (key == "eeprom-absent") {
      requireFlag(key, hasValue);
      options.eepromAbsent = true;
    } else if (key == "bus-stuck") {
      requireFlag(key, hasValue);
      options.busStuck = true;
    } else if (key == "dead") {
      requireFlag(key, hasValue);
      options.deadBox = true;
    } else if (key == "dead-after") {
      needValue();
      options.deadAfterAccesses = parseNumber(key, value, 10, 1'000'000'000'000);
      // At least one access is required; 0 passes parseNumber and is refused here.
      if (options.deadAfterAccesses == 0) badValue(key, value);
    } else if (key == "late-acks") {
      needValue();
      options.lateAcks = static_cast<unsigned>(parseNumber(key, value, 10, 1000000));
    } else if (key == "flip") {
      needValue();
      // flip= takes a hex byte, 0 to FF.
      options.flipDataBits = static_cast<uint8_t>(parseNumber(key, value, 16, 0xFF));
    } else if (key == "noise") {
      needValue();
      options.noiseRate = parseRate(key, value);
    } else if (key == "erase-fail") {
      needValue();
      // erase-fail and program-fail add one area each time they appear, and unlike protect= they
      // do not open a list for bare numbers.
      options.eraseFailAreas.push_back(parseArea(key, value));
    } else if (key == "program-fail") {
      needValue();
      options.programFailAreas.push_back(parseArea(key, value));
    } else if (key == "protect") {
      applyProtect(key, value, hasValue);
    } else if (key == "polls") {
      needValue();
      options.pollReads = static_cast<unsigned>(parseNumber(key, value, 10, 1000000));
    } else if (key == "loopback-wrong") {
      needValue();
      options.loopbackWrongRound = static_cast<int>(parseNumber(key, value, 10, 1000000));
      // Round 0 is refused, so the smallest accepted round is 1.
      if (options.loopbackWrongRound == 0) badValue(key, value);
    } else {
      throw std::invalid_argument("unknown simulator option '" + std::string(key) + "'");
    }
  }

  // The first explicit protect replaces the demo default; later ones add to it.
  void applyProtect(std::string_view key, std::string_view value, bool hasValue) {
    requireValue(key, value, hasValue);
    // Only the first protect= clears the defaults. So "protect=none" empties the list only when it
    // comes first; after an earlier protect= it neither adds nor removes anything.
    if (!protectGiven) options.protectedAreas.clear();
    protectGiven = true;
    // none does not open a list, so a bare number straight after it throws.
    if (value == "none") return;
    options.protectedAreas.push_back(parseArea(key, value));
    inProtectList = true;
  }
};

}  // namespace

// Any type other than 0 counts as the receiver with 11 areas.
int simAreaCount(int hardwareType) { return hardwareType == 0 ? 19 : 11; }

uint32_t simAreaStartOffset(int area) {
  // The check always uses the type 0 count, so areas 0..18 are accepted here whatever receiver is
  // chosen.
  if (area < 0 || area >= simAreaCount(0))
    throw std::invalid_argument("there is no flash area " + std::to_string(area));
  static constexpr uint32_t kBootAreaStarts[] = {0x000000, 0x008000, 0x00C000, 0x010000, 0x020000};
  // Areas 0..4 start at the table's offsets; from area 5 on, areas are 0x20000 apart. For example,
  // area 5 starts at 0x20000 * 2 = 0x40000 and area 18 at 0x20000 * 15 = 0x1E0000.
  if (area < 5) return kBootAreaStarts[area];
  return 0x20000u * static_cast<uint32_t>(area - 3);
}

SimOptions parseSimOptions(const std::string& text) {
  Parser parser;
  // An empty string returns the default options without running finish.
  if (text.empty()) return parser.options;
  std::string_view rest = text;
  while (true) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    // A leading, trailing or doubled comma yields an empty item and throws; for example "box=own,"
    // fails on the empty item after its comma.
    if (item.empty()) throw std::invalid_argument("empty simulator option in '" + text + "'");
    parser.item(item);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  parser.finish();
  return parser.options;
}

}  // namespace quorix
