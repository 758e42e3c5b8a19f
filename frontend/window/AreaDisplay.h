// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "AreaTable.h"
#include "ColourWords.h"
#include "GuardMessage.h"
#include "IconIndex.h"

namespace quorix {

// What the area table page shows of each flash area, and the rules that
// change it: progress steps, process messages, lamps, presets. No toolkit
// here; the view paints from this state and repaints the rows it is told.
//
// The mode words in table() are the ones the guard reads (and partly writes)
// during a job. The display paints from its own copy (shownModes), which is
// refreshed only at the moments the guard waits for the window: inside a
// handler, or when no job runs.
class AreaDisplay {
public:
  static constexpr uint32_t kFullProgress = 0x2FFFFF;  // pieces 0-9 at 3, piece 10 at 2
  static constexpr int kProgressPieces = 11;
  static constexpr std::size_t kMaxStatusText = 32;

  struct Row {
    uint32_t progress = 0;
    std::string statusText;
    int statusIcon = 0;
    uint32_t colour = ColourWord::LightGrey;
  };

  AreaDisplay();

  FlashAreaTable& table() { return table_; }
  const Row& row(int index) const { return rows_[index]; }
  uint32_t shownMode(int index) const { return shownModes_[index]; }
  int lockIcon(int index) const;  // icon field of the shown mode word, 0 for none
  // The area the arrow of "mark active" points at, -1 for none.
  int activeRow() const { return activeRow_; }
  void syncModes() { shownModes_ = table_.modes; }

  // The receiver the table stands for (SETHARDWARE's selection 0, 1, 2):
  // its area count and flash base come from the engine's board table.
  int receiver() const { return receiver_; }
  void setReceiver(int selection);
  int areaCount() const { return areaCount_; }
  // Set while a firmware job runs: lamp clicks are ignored then.
  bool locked() const { return locked_; }
  void setLocked(bool on) { locked_ = on; }

  static int pieceLevel(uint32_t progress, int piece) { return (progress >> (2 * piece)) & 3; }
  static Icon pieceIcon(int piece, int level);
  // One step; false when the row was already full (the word is unchanged).
  bool stepProgress(int row);
  void clearProgress(int row);

  void markActive(int row);
  void markInactive(int row);
  void showProcessMessage(int row, int icon, const std::string& text,
                          uint32_t colour = ColourWord::LightGrey);
  void markWriteProtected(int row, bool withText);
  void clearDisplay();

  // The reaction to area event `event` for `row` (the guard's current area).
  void applyAreaEvent(int row, AreaEvent event);
  // The area of the last area event: where a stopped job was; -1 before any.
  int jobRow() const { return jobRow_; }

  // Mode changes made by the window; each also refreshes the shown copy.
  void setAll(uint32_t mode);
  void setRowMode(int row, uint32_t mode);
  void selectData();
  void selectChannelList();
  void selectFirmware();

  uint32_t areaKiB(int row) const;
  // The base used only to print addresses: where the jobs address the flash.
  uint32_t displayBase() const { return flashBaseOf(receiver_); }
  std::string addressRange(int row, uint32_t base) const;

  // What a mouse press at (x, y) on the grid asks for.
  struct Press {
    enum Kind { Nothing, SetAll, RowLamp } kind = Nothing;
    int row = -1;
    uint32_t mode = 0;
  };
  Press pressAt(int x, int y) const;

private:
  static bool validRow(int row) { return row >= 0 && row < kAreaSlots; }
  void setIconField(int row, int icon);

  FlashAreaTable table_;
  AreaModeWords shownModes_{};
  std::array<Row, kAreaSlots> rows_{};
  int receiver_ = 0;
  int areaCount_ = kMaxAreaCount;
  bool locked_ = false;
  int activeRow_ = -1;
  int jobRow_ = -1;
};

}  // namespace quorix
