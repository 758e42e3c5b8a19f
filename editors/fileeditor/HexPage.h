// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HexCursor.h"
#include "HexLayout.h"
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

// The rows of the grid a view must draw again: each one a change touched,
// or all of them when the page scrolled or its look changed.
class RedrawRows {
public:
  void add(int row) { rows_ |= 1u << row; }
  void addRange(int first, int last) {
    for (int row = first; row <= last; ++row) add(row);
  }
  void addAll() { all_ = true; }
  bool all() const { return all_; }
  bool contains(int row) const { return all_ || (rows_ & (1u << row)) != 0; }
  bool empty() const { return !all_ && rows_ == 0; }

private:
  std::uint32_t rows_ = 0;  // bit r: row r (0 the header, 1..16 the lines)
  bool all_ = false;
};

// One page of the workspace, 16 lines of 16 bytes, as the hex grid shows it:
// the working bytes with the user's typing applied, the reference bytes they
// are marked against, and the editing rules. The cursor and selection are a
// HexCursor, the cells' places are in hex_layout.
class HexPage {
public:
  static constexpr int kBytes = hex_layout::kBytes;

  explicit HexPage(Workspace& workspace);

  // Asked before the page reaches its workspace. While it says no (another
  // thread owns the workspace), the page keeps showing what it holds: reads,
  // write-backs, scrolling, jumps and typing wait, and the base address and
  // scroll range are the ones last seen.
  void setReachCheck(std::function<bool()> mayReach) { mayReach_ = std::move(mayReach); }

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
  // Marked: differs from the opened file, or for a compared page from the
  // byte the other page shows in the same place.
  bool changed(int k) const {
    return working_[k] != (comparedWith_ != nullptr ? comparedWith_->working(k) : reference_[k]);
  }
  // The byte lies past the end of the working copy: shown as FF, not typed on.
  bool pastEnd(int k) const { return k >= workingBytes_; }
  bool pendingEdits() const { return pending_; }
  // The address shown for line `row` (1..16), 32-bit and wrapping.
  std::uint32_t rowAddress(int row) const;

  // --- the cursor ---
  HexCursor& cursor() { return cursor_; }
  // A cell chosen by a click; see HexCursor::selectCell.
  bool selectCell(int column, int row) { return cursor_.selectCell(column, row); }
  const HexCursor& cursor() const { return cursor_; }
  std::uint64_t cursorFileOffset() const;
  // Up to `count` bytes of the working copy from the cursor on, as typed so
  // far: the page's bytes, then the file's past the page. Fewer where the
  // working copy ends (none without a workspace).
  std::vector<std::uint8_t> bytesAtCursor(std::size_t count);
  std::uint32_t cursorAddress() const;

  // --- a page shown beside another (comparing two files) ---
  // Typing is refused; bytes are marked where they differ from `other`'s.
  void showBeside(const HexPage* other) {
    comparedWith_ = other;
    readOnly_ = other != nullptr;
  }
  // Shows the page at `other`'s place and its cursor on the same byte, even
  // past this file's end (shown as FF there).
  void follow(const HexPage& other);

  // --- the selection ---
  // A range of bytes from an anchor to the cursor (Shift with the arrow
  // keys, or the mouse dragged), kept as file offsets so that it survives
  // scrolling. Without one the byte under the cursor is the selection.
  struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
  };
  void anchorSelection();
  void clearSelection();
  bool hasSelection() const { return anchor_.has_value(); }
  ByteRange selection() const;
  // Whether byte `k` of the page lies in the selection.
  bool byteSelected(int k) const;

  // --- the undo journal ---
  // Told of every byte typed into the open workspace (file offset, old and
  // new byte); `sameStep` when it is the second digit of the byte the
  // previous key typed the first digit of.
  using TypingRecorder =
      std::function<void(std::uint64_t offset, std::uint8_t old, std::uint8_t now, bool sameStep)>;
  void setTypingRecorder(TypingRecorder recorder) { recorder_ = std::move(recorder); }

  // --- the keyboard ---
  // A character typed on the grid. False when it was refused; status() says why.
  bool typeCharacter(char character);
  // True when the page consumed the key.
  bool pressKey(GridKey key);
  const std::string& status() const { return status_; }

  // --- the view ---
  GroupShading& shading() { return shading_; }
  const GroupShading& shading() const { return shading_; }
  // The rows whose look changed since the last call: the bytes typed, the
  // cursor's and the selection's rows before and after, or all rows when the
  // page scrolled, was read again, or the base address or shading changed.
  RedrawRows takeRedraw();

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
  // What the grid shows besides the bytes, as it was last drawn.
  struct Look {
    std::uint32_t pagePosition = 0, baseAddress = 0;
    int groupBytes = 0, cursorColumn = 0, cursorRow = 0;
    int firstSelectedRow = 0, lastSelectedRow = -1;
    bool selection = false;
  };
  Look look() const;

  void setByte(int k, std::uint8_t value, bool sameStep = false);
  bool editable(int k);
  void typeDigit(int k, char character, bool afterHighDigit);
  void scrollBy(int lines);
  void toLineEnd();
  void toFileEnd();
  bool reaches() const { return !mayReach_ || mayReach_(); }
  std::uint32_t baseAddress() const;
  std::uint32_t scrollRange() const;

  Workspace& workspace_;
  std::function<bool()> mayReach_;
  // The workspace's base address and scroll range as last seen.
  mutable std::uint32_t base_ = 0;
  mutable std::uint32_t range_ = 0;
  HexCursor cursor_;
  GroupShading shading_;
  std::array<std::uint8_t, kBytes> working_{};
  std::array<std::uint8_t, kBytes> reference_{};
  int workingBytes_ = kBytes;
  std::uint32_t scrollPosition_ = 0;
  std::uint32_t pagePosition_ = 0;
  bool pending_ = false;
  std::string status_;
  TypingRecorder recorder_;
  // The page byte whose high digit the last key typed, or -1.
  int highDigitTyped_ = -1;
  std::optional<std::uint64_t> anchor_;  // file offset where the selection began
  const HexPage* comparedWith_ = nullptr;
  bool readOnly_ = false;
  RedrawRows redraw_;
  Look drawn_;
  bool drawnOnce_ = false;
};

}  // namespace quorix
