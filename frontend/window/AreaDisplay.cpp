// SPDX-License-Identifier: GPL-2.0-or-later
#include "AreaDisplay.h"

#include <cstdio>

#include "AreaGrid.h"

namespace quorix {

// Syncing here makes the painted copy start as the table's words instead of the zeroed
// shownModes_.
AreaDisplay::AreaDisplay() { syncModes(); }

int AreaDisplay::lockIcon(int index) const {
  return static_cast<int>((shownModes_[index] & AreaBits::IconMask) >> AreaBits::IconShift);
}

Icon AreaDisplay::pieceIcon(int piece, int level) {
  // Only the first and last pieces have their own end images; the level is added to that image's
  // level-0 icon, so piece 0 at level 2 yields ProgressLeft + 2.
  const int base = piece == 0                     ? iconIndex(Icon::ProgressLeft)
                   : piece == kProgressPieces - 1 ? iconIndex(Icon::ProgressRight)
                                                  : iconIndex(Icon::ProgressMiddle);
  return static_cast<Icon>(base + level);
}

bool AreaDisplay::stepProgress(int row) {
  if (!validRow(row)) return false;
  uint32_t& word = rows_[row].progress;
  // Because kFullProgress leaves the last piece at level 2, a full bar takes 10 × 3 + 2 = 32
  // steps.
  if (word >= kFullProgress) return false;
  // Each piece is a 2-bit level and a step raises the lowest piece still under 3, so the bar fills
  // left to right: three steps give 0x3, the fourth 0x7; that piece is below 3, so the addition
  // never carries into the next.
  for (int piece = 0; piece < kProgressPieces; ++piece) {
    if (pieceLevel(word, piece) != 3) {
      word += 1u << (2 * piece);
      return true;
    }
  }
  return false;
}

void AreaDisplay::clearProgress(int row) {
  if (validRow(row)) rows_[row].progress = 0;
}

void AreaDisplay::markActive(int row) {
  if (validRow(row)) activeRow_ = row;
}

void AreaDisplay::markInactive(int row) {
  // The arrow is cleared only if it points at this row, so finishing an area that is not the
  // active one leaves the arrow in place.
  if (validRow(row) && activeRow_ == row) activeRow_ = -1;
}

void AreaDisplay::showProcessMessage(int row, int icon, const std::string& text, uint32_t colour) {
  if (!validRow(row)) return;
  Row& r = rows_[row];
  r.statusText = text.substr(0, kMaxStatusText);
  r.statusIcon = icon;
  r.colour = colour;
}

// There is no row check here; both callers pass valid rows. Only the icon bits reach the shown
// word, so its other bits stay as last synced, and an icon too large for the field is masked
// rather than spilling into the mode bits.
void AreaDisplay::setIconField(int row, int icon) {
  uint32_t& word = table_.modes[row];
  word = (word & ~AreaBits::IconMask) |
         ((static_cast<uint32_t>(icon) << AreaBits::IconShift) & AreaBits::IconMask);
  shownModes_[row] = (shownModes_[row] & ~AreaBits::IconMask) | (word & AreaBits::IconMask);
}

void AreaDisplay::markWriteProtected(int row, bool withText) {
  if (!validRow(row)) return;
  setIconField(row, iconIndex(Icon::Padlock));
  markInactive(row);
  if (withText)
    showProcessMessage(row, iconIndex(Icon::RedCross), "Write Protected", ColourWord::Orange);
}

// Progress, texts and icons are reset, while the mode bits in the table are kept.
void AreaDisplay::clearDisplay() {
  for (int i = 0; i < kAreaSlots; ++i) {
    rows_[i] = Row{};
    setIconField(i, 0);
  }
  activeRow_ = -1;
}

void AreaDisplay::applyAreaEvent(int row, AreaEvent event) {
  if (!validRow(row)) return;
  jobRow_ = row;
  syncModes();  // the guard waits for us: its bits may be read now
  const std::string kib = std::to_string(areaKiB(row));
  auto done = [&](int icon, const std::string& text, uint32_t colour = ColourWord::LightGrey) {
    markInactive(row);
    showProcessMessage(row, icon, text, colour);
  };
  auto started = [&](const std::string& text) {
    markActive(row);
    showProcessMessage(row, iconIndex(Icon::Hourglass), text);
  };
  const int tick = iconIndex(Icon::GreenTick), cross = iconIndex(Icon::RedCross);
  switch (event) {
    // Progress and reset events only touch the bar, leaving the status text and the active arrow
    // unchanged.
    case AreaEvent::AreaProgress: stepProgress(row); break;
    case AreaEvent::AreaReset: clearProgress(row); break;
    case AreaEvent::AreaReadStarted: started("Reading " + kib + "K Data ..."); break;
    case AreaEvent::AreaReadOK: done(tick, "Reading " + kib + "K - OK"); break;
    case AreaEvent::AreaReadError: done(cross, "Read Error", ColourWord::LightRed); break;
    case AreaEvent::AreaEraseStarted: started("Erasing Data ..."); break;
    case AreaEvent::AreaErased: done(iconIndex(Icon::BlankPage), "Erased"); break;
    case AreaEvent::AreaEraseFailed: done(cross, "Erase failure", ColourWord::LightRed); break;
    case AreaEvent::AreaProgramStarted: started("Programming ..."); break;
    case AreaEvent::AreaProgrammedOK: done(tick, "Programmed - OK", ColourWord::LightGreen); break;
    case AreaEvent::AreaProgramFailed:
      done(cross, "Failed Programming", ColourWord::LightRed);
      break;
    case AreaEvent::AreaSkipped: done(iconIndex(Icon::NoEntry), "Skipped"); break;
    case AreaEvent::AreaUpToDate: done(tick, "Up-to-Date - OK", ColourWord::LightGreen); break;
    case AreaEvent::AreaNeedsUpdate: done(cross, "Need update !", ColourWord::LightYellow); break;
  }
}

void AreaDisplay::setAll(uint32_t mode) {
  setAllAreas(table_.modes, mode);
  syncModes();
}

// Only this row's shown word is updated; the other rows keep their last synced copy rather than
// the guard's current bits.
void AreaDisplay::setRowMode(int row, uint32_t mode) {
  if (!validRow(row)) return;
  table_.modes[row] = withAreaMode(table_.modes[row], mode);
  shownModes_[row] = withAreaMode(shownModes_[row], mode);
}

void AreaDisplay::setReceiver(int selection) {
  receiver_ = selection;
  // The mode words are not touched; a preset chosen afterwards uses the new receiver.
  areaCount_ = areaCountOf(selection);
}

void AreaDisplay::selectData() {
  applyAreaPreset(table_.modes, receiver_, AreaPreset::DataAreas);
  syncModes();
}

void AreaDisplay::selectChannelList() {
  applyAreaPreset(table_.modes, receiver_, AreaPreset::ChannelListAreas);
  syncModes();
}

void AreaDisplay::selectFirmware() {
  applyAreaPreset(table_.modes, receiver_, AreaPreset::FirmwareAreas);
  syncModes();
}

uint32_t AreaDisplay::areaKiB(int row) const {
  // The last slot has no following offset and reports 0. Offsets 0x10000 and 0x30000 give 128, and
  // a size under 1024 bytes rounds down to 0.
  if (row < 0 || row >= kAreaSlots - 1) return 0;
  return (table_.offsets[row + 1] - table_.offsets[row]) / 1024;
}

std::string AreaDisplay::addressRange(int row, uint32_t base) const {
  if (row < 0 || row >= kAreaSlots - 1) return {};
  char text[24];
  // The end address is inclusive: base 0 with offsets 0 and 0x10000 prints "00000000...0000FFFF",
  // 20 characters within the 24-byte buffer.
  std::snprintf(text, sizeof text, "%08X...%08X", static_cast<unsigned>(base + table_.offsets[row]),
                static_cast<unsigned>(base + table_.offsets[row + 1] - 1));
  return text;
}

AreaDisplay::Press AreaDisplay::pressAt(int x, int y) const {
  Press press;
  if (x < AreaGrid::kFirstLampLeft) return press;
  // With lamps 50 pixels wide from x 539, x 600 is column 1 (CLR) and x 689 or beyond is column 3,
  // which matches no lamp; the column number becomes the mode.
  const int column = (x - AreaGrid::kFirstLampLeft) / AreaGrid::kLampWidth;
  if (column > 2) return press;
  press.mode = static_cast<uint32_t>(column);
  if (y < AreaGrid::kRowsTop) {
    press.kind = Press::SetAll;
    return press;
  }
  // y 50 gives (50 - 27) / 21 = row 1; rows at or past areaCount_ are ignored.
  const int row = (y - AreaGrid::kRowsTop) / AreaGrid::kRowPitch;
  if (row >= areaCount_) return press;
  press.kind = Press::RowLamp;
  press.row = row;
  return press;
}

}  // namespace quorix
