#include "SimOptions.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

[[noreturn]] void badValue(std::string_view key, std::string_view value) {
  throw std::invalid_argument("simulator option '" + std::string(key) + "': bad value '" +
                              std::string(value) + "'");
}

uint64_t parseNumber(std::string_view key, std::string_view value, int base, uint64_t max) {
  std::string_view digits = value;
  if (base == 16 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits.remove_prefix(2);
  uint64_t result = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || result > max)
    badValue(key, value);
  return result;
}

void requireValue(std::string_view key, std::string_view value, bool hasValue) {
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

struct Parser {
  SimOptions options;
  bool protectGiven = false;

  void apply(std::string_view key, std::string_view value, bool hasValue) {
    auto needValue = [&] { requireValue(key, value, hasValue); };
    if (key == "type") {
      needValue();
      options.hardwareType = static_cast<int>(parseNumber(key, value, 10, 1));
    } else if (key == "box") {
      needValue();
      options.box = parseBox(key, value);
    } else if (key == "chip") {
      needValue();
      options.chip = parseChip(key, value);
    } else if (key == "base") {
      needValue();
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
    } else if (key == "late-acks") {
      needValue();
      options.lateAcks = static_cast<unsigned>(parseNumber(key, value, 10, 1000000));
    } else if (key == "flip") {
      needValue();
      options.flipDataBits = static_cast<uint8_t>(parseNumber(key, value, 16, 0xFF));
    } else if (key == "bad-sector") {
      needValue();
      options.badSectors.push_back(static_cast<uint32_t>(parseNumber(key, value, 16, 0xFFFFFFFF)));
    } else if (key == "protect") {
      applyProtect(key, value, hasValue);
    } else if (key == "polls") {
      needValue();
      options.pollReads = static_cast<unsigned>(parseNumber(key, value, 10, 1000000));
    } else if (key == "loopback-wrong") {
      needValue();
      options.loopbackWrongRound = static_cast<int>(parseNumber(key, value, 10, 1000000));
      if (options.loopbackWrongRound == 0) badValue(key, value);
    } else {
      throw std::invalid_argument("unknown simulator option '" + std::string(key) + "'");
    }
  }

  // The first explicit protect replaces the demo default; later ones add to it.
  void applyProtect(std::string_view key, std::string_view value, bool hasValue) {
    requireValue(key, value, hasValue);
    if (!protectGiven) options.protectedSectors.clear();
    protectGiven = true;
    if (value == "none") return;
    options.protectedSectors.push_back(static_cast<uint32_t>(parseNumber(key, value, 16, 0xFFFFFFFF)));
  }
};

}  // namespace

SimOptions parseSimOptions(const std::string& text) {
  Parser parser;
  if (text.empty()) return parser.options;
  std::string_view rest = text;
  while (true) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    if (item.empty()) throw std::invalid_argument("empty simulator option in '" + text + "'");
    size_t equals = item.find('=');
    bool hasValue = equals != std::string_view::npos;
    std::string_view key = item.substr(0, equals);
    std::string_view value = hasValue ? item.substr(equals + 1) : std::string_view();
    parser.apply(key, value, hasValue);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return parser.options;
}
