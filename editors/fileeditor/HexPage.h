#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "Outcome.h"
#include "Workspace.h"

namespace quorix {

// The keys the page handles itself; every other key is the grid's business.
enum class GridKey {
  Tab,
  Enter,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  LineStart,  // first byte of the cursor's line, in the cursor's zone
  LineEnd,    // last byte of the line that the working copy has
  FileStart,  // first byte of the file
  FileEnd,    // last byte of the working copy
};

// One page of the workspace, 16 lines of 16 bytes, as the hex grid shows it:
// the working bytes with the user's typing applied, the reference bytes they
// are marked against, the cursor and every editing and moving rule.
//
// The grid's cells: column 0 the line address, 1..32 one hex digit each (byte
// k of a line is columns 2k+1 and 2k+2), 33 a gap, 34..49 the characters, 50
// empty; row 0 the header, rows 1..16 the lines.
class HexPage {
public:
  static constexpr int kBytes = 256;
  static constexpr int kRows = 16;
  static constexpr int kFirstDigitColumn = 1;
  static constexpr int kLastDigitColumn = 32;
  static constexpr int kGapColumn = 33;
  static constexpr int kFirstCharColumn = 34;
  static constexpr int kLastCharColumn = 49;
  static constexpr int kEmptyColumn = 50;
  static constexpr int kColumns = 51;

  static bool isDigitColumn(int column) { return column >= 1 && column <= 32; }
  static bool isCharColumn(int column) { return column >= 34 && column <= 49; }
  // The byte of its line that a digit or character column shows.
  static int byteOfColumn(int column) {
    return isCharColumn(column) ? column - 34 : (column - 1) / 2;
  }

  // The character cell of a byte: 21..7E as itself, everything else ".".
  static char shownCharacter(std::uint8_t byte) {
    return byte >= 0x21 && byte <= 0x7E ? static_cast<char>(byte) : '.';
  }

  explicit HexPage(Workspace& workspace);

  // --- the page ---
  // Writes back pending edits, then reads the page at the scroll position
  // again from both files (FF past either end).
  void refresh();
  // Writes the typed bytes of the page into the working copy, if there are
  // any. Bytes past the working copy's end are never written.
  void writeBack();
  // A new workspace: what was typed before belongs to no file.
  void workspaceOpened();
  std::uint32_t scrollPosition() const { return scrollPosition_; }
  // Clamped to 0 .. scroll range; refreshes.
  void scrollTo(std::int64_t position);
  std::uint32_t pagePosition() const { return pagePosition_; }
  std::uint8_t working(int k) const { return working_[k]; }
  std::uint8_t reference(int k) const { return reference_[k]; }
  bool changed(int k) const { return working_[k] != reference_[k]; }
  // The byte lies past the end of the working copy: shown as FF, not typed on.
  bool pastEnd(int k) const { return k >= workingBytes_; }
  bool pendingEdits() const { return pending_; }
  // The address shown for line `row` (1..16), 32-bit and wrapping.
  std::uint32_t rowAddress(int row) const;

  // --- the cursor ---
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  // A cell chosen by the grid itself (a click): the address column, the
  // header, the gap and the last column are refused.
  bool selectCell(int column, int row);
  // A range selection (Shift with the arrow keys, or the mouse dragged): the
  // cells between the anchor and the cursor. Only drawn; nothing acts on it.
  void anchorSelection() {
    if (anchorColumn_ < 0) anchorColumn_ = column_, anchorRow_ = row_;
  }
  void clearSelection() { anchorColumn_ = anchorRow_ = -1; }
  bool inSelection(int column, int row) const;
  std::uint64_t cursorFileOffset() const;
  std::uint32_t cursorAddress() const;

  // --- the keyboard ---
  // A character typed on the grid. False when it was refused; status() says why.
  bool typeCharacter(char character);
  // True when the page consumed the key.
  bool pressKey(GridKey key);
  const std::string& status() const { return status_; }

  // --- the view ---
  // Bytes per shaded group: 2, 4, 8 (at start) or 16.
  void setGroupBytes(int bytes);
  int groupBytes() const { return hexMask_ / 2; }
  // Whether a byte cell has the light group shade (before a changed mark).
  bool shaded(int column, int row) const;

  // --- base address and jump ---
  // A new base address (low four bits cleared); refreshes.
  void applyBase(std::uint32_t base);
  // The cursor moved to `address` (base address included), the page scrolled
  // only when the address is not on it. Refused below the base address and
  // past the last page.
  Outcome<> jumpTo(std::uint32_t address);
  // One tick of auto-scroll (a Page Down). False when the last page is
  // reached and auto-scroll stops.
  bool autoScrollTick();

private:
  void setByte(int k, std::uint8_t value);
  bool editable(int k);
  void advance();
  void moveLeft();
  void nextLine(int firstColumn);
  void toLineEnd();
  void toFileEnd();
  // The digit or character column of byte `k` of a line, in the cursor's zone.
  int columnOfByte(int k) const {
    return isDigitColumn(column_) ? 2 * k + 1 : kFirstCharColumn + k;
  }
  int byteIndex() const { return (row_ - 1) * 16 + byteOfColumn(column_); }

  Workspace& workspace_;
  std::array<std::uint8_t, kBytes> working_{};
  std::array<std::uint8_t, kBytes> reference_{};
  int workingBytes_ = kBytes;
  std::uint32_t scrollPosition_ = 0;
  std::uint32_t pagePosition_ = 0;
  bool pending_ = false;
  int column_ = 1;
  int row_ = 1;
  int anchorColumn_ = -1;
  int anchorRow_ = -1;
  int hexMask_ = 16;
  int charMask_ = 8;
  std::string status_;
};

}  // namespace quorix
