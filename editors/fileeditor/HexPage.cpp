// SPDX-License-Identifier: GPL-2.0-or-later
#include "HexPage.h"

#include <algorithm>
#include <utility>

#include "EditorTexts.h"
#include "HexField.h"

namespace quorix {

using namespace hex_layout;

namespace {

// Reads up to 256 bytes at `offset`; the rest of the buffer is FF. Returns
// how many bytes the source has there.
int readPage(ByteSource& source, std::uint64_t offset, std::uint8_t* page) {
  // The buffer is FF both before and after the read, so every byte past got.count shows FF; e.g.
  // 100 bytes left in the file give 100 real bytes and 156 FF.
  std::fill(page, page + kBytes, 0xFF);
  const Transfer got = source.readAt(offset, page, kBytes);
  std::fill(page + got.count, page + kBytes, 0xFF);
  return static_cast<int>(got.count);
}

}  // namespace

HexPage::HexPage(Workspace& workspace) : workspace_(workspace) {
  working_.fill(0xFF);
  reference_.fill(0xFF);
}

std::uint32_t HexPage::baseAddress() const {
  // While the workspace can't be reached, the last value read is returned.
  if (reaches()) base_ = workspace_.baseAddress();
  return base_;
}

std::uint32_t HexPage::scrollRange() const {
  if (reaches()) range_ = workspace_.scrollRange();
  return range_;
}

void HexPage::writeBack() {
  // When the workspace can't be reached, the typing stays pending for a later call; without an
  // open workspace it is dropped.
  if (!pending_ || !reaches()) return;
  pending_ = false;
  if (!workspace_.isOpen()) return;
  // Only the bytes the working copy had on this page are written, so the write never lengthens the
  // file; 100 bytes at the end write 100, not 256.
  const int count = std::min(workingBytes_, kBytes);
  if (count <= 0) return;
  const Transfer put = workspace_.workingCopy().writeAt(pagePosition_, working_.data(),
                                                        static_cast<std::size_t>(count));
  // The workspace is marked changed even when the write fails; the failure is only reported
  // through status_.
  workspace_.markChanged();
  if (!put) status_ = "Writing the page to the working copy failed: " + put.describe(count);
}

void HexPage::refresh() {
  // Every row is queued for redraw even when the workspace can't be reached, so the window
  // repaints from the bytes it already holds.
  redraw_.addAll();
  if (!reaches()) return;
  if (!workspace_.isOpen()) {
    // Without a workspace the whole page counts as present.
    workingBytes_ = kBytes;
    return;
  }
  // Pending typing goes to the working copy before the page is read again; otherwise the re-read
  // would overwrite it.
  writeBack();
  pagePosition_ = scrollPosition_ * 16;
  workingBytes_ = readPage(workspace_.workingCopy(), pagePosition_, working_.data());
  readPage(workspace_.reference(), pagePosition_, reference_.data());
}

void HexPage::workspaceOpened() {
  if (!reaches()) return;
  // Typing pending from the old file is dropped rather than written into the new one.
  pending_ = false;
  clearSelection();
  scrollPosition_ = 0;
  status_.clear();
  refresh();
}

void HexPage::scrollTo(std::int64_t position) {
  if (!reaches()) return;
  const std::int64_t range = workspace_.scrollRange();
  scrollPosition_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(position, 0, range));
  refresh();
}

void HexPage::scrollBy(int lines) {
  if (lines != 0) scrollTo(std::int64_t{scrollPosition_} + lines);
}

std::uint32_t HexPage::rowAddress(int row) const {
  // Addresses are 32-bit and wrap; with base 0x1000, scroll position 2 and row 3 the address is
  // 0x1000 + 32 + 32 = 0x1040.
  return baseAddress() + scrollPosition_ * 16 + static_cast<std::uint32_t>(row - 1) * 16;
}

std::uint64_t HexPage::cursorFileOffset() const {
  return std::uint64_t{pagePosition_} + static_cast<std::uint64_t>(cursor_.byteIndex());
}

std::vector<std::uint8_t> HexPage::bytesAtCursor(std::size_t count) {
  std::vector<std::uint8_t> bytes;
  if (!reaches() || !workspace_.isOpen()) return bytes;
  // Bytes come from the page buffer first, so typing not yet written back is included.
  for (int k = cursor_.byteIndex(); k < workingBytes_ && bytes.size() < count; ++k)
    bytes.push_back(working_[k]);
  // The rest lies on the next page: only the file has it.
  if (bytes.size() < count && workingBytes_ == kBytes) {
    // Only a full page can have a next page; the buffer grows to the full count and is cut back to
    // what the read returned, so a short read leaves no filler.
    const std::size_t have = bytes.size();
    bytes.resize(count);
    const Transfer got = workspace_.workingCopy().readAt(std::uint64_t{pagePosition_} + kBytes,
                                                         bytes.data() + have, count - have);
    bytes.resize(have + got.count);
  }
  return bytes;
}

void HexPage::anchorSelection() {
  cursor_.anchorSelection();
  // The anchor's file offset is taken once, so further Shift moves extend from the same byte even
  // after the page scrolls.
  if (!anchor_) anchor_ = cursorFileOffset();
}

void HexPage::clearSelection() {
  cursor_.clearSelection();
  anchor_.reset();
}

HexPage::ByteRange HexPage::selection() const {
  const std::uint64_t at = cursorFileOffset();
  // Without an anchor the selection is the cursor's single byte.
  if (!anchor_) return {at, 1};
  // Example: anchor 300 and cursor 290 give first 290 and count 11.
  const std::uint64_t first = std::min(at, *anchor_), last = std::max(at, *anchor_);
  return {first, last - first + 1};
}

bool HexPage::byteSelected(int k) const {
  if (!anchor_) return false;
  const ByteRange range = selection();
  const std::uint64_t at = std::uint64_t{pagePosition_} + static_cast<std::uint64_t>(k);
  // The difference form compares within range and needs no end offset to be computed.
  return at >= range.first && at - range.first < range.count;
}

std::uint32_t HexPage::cursorAddress() const {
  // The file offset is cut to 32 bits before the base is added, so the sum wraps in 32 bits.
  return baseAddress() + static_cast<std::uint32_t>(cursorFileOffset());
}

void HexPage::follow(const HexPage& other) {
  // Only a scroll makes this page read its file again; a cursor move alone needs just a redraw.
  const bool moved = scrollPosition_ != other.scrollPosition_;
  scrollPosition_ = other.scrollPosition_;
  cursor_ = other.cursor_;
  if (moved) refresh();
  // The other page's bytes changed under this one's marks: draw them again.
  redraw_.addAll();
}

bool HexPage::editable(int k) {
  // Each refusal leaves its reason in status_ for the window to show; a success clears an old
  // message.
  if (readOnly_) {
    status_ = "The compared file is only shown: type into the workspace on the left.";
    return false;
  }
  if (!reaches()) {
    status_ = editor_text::kBusy;
    return false;
  }
  // The end is only checked with a workspace open, since refresh() treats the page as full without
  // one.
  if (workspace_.isOpen() && pastEnd(k)) {
    status_ = editor_text::kPastTheEnd;
    return false;
  }
  status_.clear();
  return true;
}

void HexPage::setByte(int k, std::uint8_t value, bool sameStep) {
  // The recorder gets the file offset, the old byte, the new byte and whether this is a low digit
  // typed right after its high digit.
  if (recorder_ && workspace_.isOpen())
    recorder_(std::uint64_t{pagePosition_} + static_cast<std::uint64_t>(k), working_[k], value,
              sameStep);
  working_[k] = value;
  pending_ = true;
  // Only this byte's row is queued for redraw.
  redraw_.add(rowOfByte(k));
}

bool HexPage::typeCharacter(char character) {
  // These keys are reported as handled without changing anything.
  if (character == '\r' || character == '\n' || character == '\t') return true;
  const int k = cursor_.byteIndex();
  // Every character resets the mark, so a low digit joins the high digit's step only when typed
  // right after it on the same byte.
  const int highDigitTyped = std::exchange(highDigitTyped_, -1);
  if (cursor_.inDigits() && character != '\b') {
    // In the digit zone a space moves on without changing the byte, and characters that aren't hex
    // digits are accepted but do nothing.
    if (character == ' ') {
      scrollBy(cursor_.right());
    } else if (isHexDigitKey(character)) {  // anything else is ignored
      if (!editable(k)) return false;
      typeDigit(k, character, highDigitTyped == k);
    }
    return true;
  }
  if (!editable(k)) return false;
  // Backspace puts the byte of the opened file back, in either zone.
  if (character == '\b') {
    // reference_ holds the opened file's bytes, so backspace restores that byte and then steps
    // left.
    setByte(k, reference_[k]);
    scrollBy(cursor_.left());
  } else {
    setByte(k, static_cast<std::uint8_t>(character));
    scrollBy(cursor_.right());
  }
  return true;
}

void HexPage::typeDigit(int k, char character, bool afterHighDigit) {
  const int nibble = hexDigitValue(character);
  // Odd digit columns are high digits: byte 5 is columns 11 (high) and 12 (low). Typing 'A' over
  // 0x3C gives 0xAC on the high digit and 0x3A on the low one.
  const bool high = cursor_.column() % 2 == 1;
  const std::uint8_t old = working_[k];
  setByte(k, static_cast<std::uint8_t>(high ? (old & 0x0F) | (nibble << 4) : (old & 0xF0) | nibble),
          !high && afterHighDigit);
  if (high) highDigitTyped_ = k;
  scrollBy(cursor_.right());
}

bool HexPage::pressKey(GridKey key) {
  // Any navigation key breaks the pairing of a high and a low digit.
  highDigitTyped_ = -1;
  switch (key) {
    case GridKey::Tab: cursor_.switchZone(); return true;
    case GridKey::Down: scrollBy(cursor_.down()); return true;
    case GridKey::Up: scrollBy(cursor_.up()); return true;
    case GridKey::Enter: scrollBy(cursor_.nextLine()); return true;
    case GridKey::Right: scrollBy(cursor_.right()); return true;
    case GridKey::Left: scrollBy(cursor_.left()); return true;
    // A page is 16 lines, so these move one page, clamped by scrollTo().
    case GridKey::PageUp: scrollTo(std::int64_t{scrollPosition_} - 16); return true;
    case GridKey::PageDown: scrollTo(std::int64_t{scrollPosition_} + 16); return true;
    case GridKey::LineStart: cursor_.toByteOfLine(0); return true;
    case GridKey::LineEnd: toLineEnd(); return true;
    case GridKey::FileStart:
      scrollTo(0);
      cursor_.toByte(0);
      return true;
    case GridKey::FileEnd: toFileEnd(); return true;
  }
  return false;
}

void HexPage::toLineEnd() {
  // On the last line of a file the line ends where the working copy does.
  const int lineStart = (cursor_.row() - 1) * kBytesPerRow;
  // Example: with 40 bytes on the page and the cursor on row 3 (bytes 32..47) the line ends at
  // byte 7; a full line ends at byte 15, and the clamp gives 0 on a row past the file's end.
  cursor_.toByteOfLine(std::clamp(workingBytes_ - 1 - lineStart, 0, kBytesPerRow - 1));
}

void HexPage::toFileEnd() {
  scrollTo(scrollRange());
  // After scrolling to the last line, the cursor goes to the last byte read, or to byte 0 of an
  // empty file.
  cursor_.toByte(std::max(workingBytes_ - 1, 0));
}

void HexPage::applyBase(std::uint32_t base) {
  if (!reaches()) return;
  workspace_.setBaseAddress(base);
  refresh();
}

Outcome<> HexPage::jumpTo(std::uint32_t address) {
  if (!reaches()) return Failure{editor_text::kBusy};
  if (address < workspace_.baseAddress()) return Failure{editor_text::kJumpBelowBase};
  const std::uint32_t d = address - workspace_.baseAddress();
  if (((d >> 4) & ~0xFu) > workspace_.scrollRange()) return Failure{editor_text::kJumpOutOfRange};
  // Shown on this page: the page stays; otherwise its line goes to the top
  // as far as the scroll range lets it.
  if (d >= pagePosition_ && std::uint64_t{d} < std::uint64_t{pagePosition_} + kBytes)
    refresh();
  else
    scrollTo(d / 16);
  cursor_.toByte(static_cast<int>(d - pagePosition_));
  return succeeded();
}

bool HexPage::autoScrollTick() {
  pressKey(GridKey::PageDown);
  // False once PageDown has reached the scroll range, so the caller can stop ticking.
  return scrollPosition_ != scrollRange();
}

HexPage::Look HexPage::look() const {
  Look now;
  // The page position is derived from scrollPosition_, as refresh() does.
  now.pagePosition = scrollPosition_ * 16;
  now.baseAddress = baseAddress();
  now.groupBytes = shading_.groupBytes();
  now.cursorColumn = cursor_.column();
  now.cursorRow = cursor_.row();
  now.selection = cursor_.hasSelection();
  now.firstSelectedRow = cursor_.firstSelectedRow();
  now.lastSelectedRow = cursor_.lastSelectedRow();
  return now;
}

RedrawRows HexPage::takeRedraw() {
  RedrawRows redraw = std::exchange(redraw_, {});
  const Look now = look();
  // A new page, base or grouping changes every row, so all rows are drawn; a first call has
  // nothing to compare with.
  if (!drawnOnce_ || now.pagePosition != drawn_.pagePosition ||
      now.baseAddress != drawn_.baseAddress || now.groupBytes != drawn_.groupBytes) {
    redraw.addAll();
  } else if (now.cursorColumn != drawn_.cursorColumn || now.cursorRow != drawn_.cursorRow ||
             now.selection != drawn_.selection) {
    // The cursor's cells, and every row a selection between anchor and
    // cursor covered or covers now.
    redraw.add(drawn_.cursorRow);
    redraw.add(now.cursorRow);
    redraw.addRange(drawn_.firstSelectedRow, drawn_.lastSelectedRow);
    redraw.addRange(now.firstSelectedRow, now.lastSelectedRow);
  }
  // What was drawn is kept for comparison on the next call.
  drawn_ = now;
  drawnOnce_ = true;
  return redraw;
}

}  // namespace quorix
