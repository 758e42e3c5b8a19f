// SPDX-License-Identifier: GPL-2.0-or-later
#include "AreaTable.h"

#include "Boards.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorix {

namespace {

void setMode(AreaModeWords& modes, int area, uint32_t mode) {
  modes[area] = withAreaMode(modes[area], mode);
}

// Casting to unsigned char keeps isspace defined for bytes above 127; an entry of only blanks ends
// up empty and so matches no mode name.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Only `a` is upper-cased, so `b` must already be upper-case: "pgm" matches "PGM", but a
// lower-case `b` would never match anything.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// The message counts entries from 1 and areas from 0, and quotes the entry untrimmed, as it stood
// in the text.
uint32_t parseModeEntry(std::string_view rawEntry, int area) {
  const std::string_view entry = trimmed(rawEntry);
  if (equalsIgnoringCase(entry, "PGM")) return AreaBits::Pgm;
  if (equalsIgnoringCase(entry, "CLR")) return AreaBits::Clr;
  if (equalsIgnoringCase(entry, "SKIP")) return AreaBits::Skip;
  throw std::invalid_argument("entry " + std::to_string(area + 1) + " (area " +
                              std::to_string(area) + ") is \"" + std::string(rawEntry) +
                              "\"; expected PGM, CLR or SKIP");
}

}  // namespace

// Sets all kAreaSlots slots, not only the selected board's area count.
void setAllAreas(AreaModeWords& modes, uint32_t mode) {
  for (int i = 0; i < kAreaSlots; ++i) setMode(modes, i, mode);
}

namespace {
// An unknown receiver selection falls back to the default board, so these helpers always return
// some board's values.
const Board& selectedBoard(int receiverSelection) {
  const Board* board = boardForSelection(receiverSelection);
  return board != nullptr ? *board : defaultBoard();
}
}  // namespace

int areaCountOf(int receiverSelection) { return selectedBoard(receiverSelection).areaCount; }

uint32_t flashBaseOf(int receiverSelection) { return selectedBoard(receiverSelection).flashBase; }

// A board preset text that does not parse throws from applyAreaModesText and leaves `modes`
// unchanged.
void applyAreaPreset(AreaModeWords& modes, int receiverSelection, AreaPreset preset) {
  const Board& board = selectedBoard(receiverSelection);
  switch (preset) {
    case AreaPreset::DataAreas: return applyAreaModesText(modes, board.dataAreas);
    case AreaPreset::ChannelListAreas: return applyAreaModesText(modes, board.channelListAreas);
    case AreaPreset::FirmwareAreas: return applyAreaModesText(modes, board.firmwareAreas);
  }
}

// Parsing finishes before any mode changes, so a thrown invalid_argument leaves `modes` as it was.
// Areas past the last entry keep their modes: "PGM, skip" sets only area 0 to PGM and area 1 to
// SKIP. An empty text, or a trailing comma, gives an empty entry and throws.
void applyAreaModesText(AreaModeWords& modes, std::string_view text) {
  std::vector<uint32_t> parsed;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view entry = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Checked before the push, so the entry one past kAreaSlots throws before it is parsed.
    if (static_cast<int>(parsed.size()) == kAreaSlots)
      throw std::invalid_argument("more than " + std::to_string(kAreaSlots) +
                                  " entries; areas are numbered 0 to " +
                                  std::to_string(kAreaSlots - 1));
    parsed.push_back(parseModeEntry(entry, static_cast<int>(parsed.size())));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Only a fully valid text changes anything.
  for (size_t i = 0; i < parsed.size(); ++i) setMode(modes, static_cast<int>(i), parsed[i]);
}

const char* areaModeName(uint32_t word) {
  switch (areaMode(word)) {
    case AreaBits::Pgm: return "PGM";
    case AreaBits::Clr: return "CLR";
    case AreaBits::Skip: return "SKIP";
    default: return "3";
  }
}

}  // namespace quorix
