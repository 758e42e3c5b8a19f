#include "HexPage.h"

#include <algorithm>

#include "EditorTexts.h"
#include "HexField.h"

namespace quorix {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// Reads up to 256 bytes at `offset`; the rest of the buffer is FF. Returns
// how many bytes the source has there.
int readPage(ByteSource& source, std::uint64_t offset, std::uint8_t* page) {
  std::fill(page, page + HexPage::kBytes, 0xFF);
  const Transfer got = source.readAt(offset, page, HexPage::kBytes);
  std::fill(page + got.count, page + HexPage::kBytes, 0xFF);
  return static_cast<int>(got.count);
}

}  // namespace

HexPage::HexPage(Workspace& workspace) : workspace_(workspace) {
  working_.fill(0xFF);
  reference_.fill(0xFF);
}

void HexPage::writeBack() {
  if (!pending_) return;
  pending_ = false;
  if (!workspace_.isOpen()) return;
  const int count = std::min(workingBytes_, kBytes);
  if (count <= 0) return;
  const Transfer put = workspace_.workingCopy().writeAt(pagePosition_, working_.data(),
                                                        static_cast<std::size_t>(count));
  workspace_.markChanged();
  if (!put) status_ = "Writing the page to the working copy failed: " + put.describe(count);
}

void HexPage::refresh() {
  if (!workspace_.isOpen()) {
    workingBytes_ = kBytes;
    return;
  }
  writeBack();
  pagePosition_ = scrollPosition_ * 16;
  workingBytes_ = readPage(workspace_.workingCopy(), pagePosition_, working_.data());
  readPage(workspace_.reference(), pagePosition_, reference_.data());
}

void HexPage::workspaceOpened() {
  pending_ = false;
  scrollPosition_ = 0;
  status_.clear();
  refresh();
}

void HexPage::scrollTo(std::int64_t position) {
  const std::int64_t range = workspace_.scrollRange();
  scrollPosition_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(position, 0, range));
  refresh();
}

std::uint32_t HexPage::rowAddress(int row) const {
  return workspace_.baseAddress() + scrollPosition_ * 16 + static_cast<std::uint32_t>(row - 1) * 16;
}

bool HexPage::selectCell(int column, int row) {
  if (row < 1 || row > kRows) return false;
  if (!isDigitColumn(column) && !isCharColumn(column)) return false;
  column_ = column;
  row_ = row;
  return true;
}

bool HexPage::inSelection(int column, int row) const {
  if (anchorColumn_ < 0) return false;
  return column >= std::min(anchorColumn_, column_) && column <= std::max(anchorColumn_, column_) &&
         row >= std::min(anchorRow_, row_) && row <= std::max(anchorRow_, row_);
}

std::uint64_t HexPage::cursorFileOffset() const {
  return std::uint64_t{pagePosition_} + static_cast<std::uint64_t>(byteIndex());
}

std::uint32_t HexPage::cursorAddress() const {
  return workspace_.baseAddress() + static_cast<std::uint32_t>(cursorFileOffset());
}

bool HexPage::editable(int k) {
  if (workspace_.isOpen() && pastEnd(k)) {
    status_ = editor_text::kPastTheEnd;
    return false;
  }
  status_.clear();
  return true;
}

void HexPage::setByte(int k, std::uint8_t value) {
  working_[k] = value;
  pending_ = true;
}

bool HexPage::typeCharacter(char character) {
  if (character == '\r' || character == '\n' || character == '\t') return true;
  const int k = byteIndex();
  if (isDigitColumn(column_)) {
    if (character == ' ') {
      advance();
      return true;
    }
    if (character == '\b') {
      if (!editable(k)) return false;
      setByte(k, reference_[k]);
      moveLeft();
      return true;
    }
    if (!isHexDigitKey(character)) return true;  // ignored
    if (!editable(k)) return false;
    const int nibble = hexValue(character);
    const bool high = column_ % 2 == 1;
    const std::uint8_t old = working_[k];
    setByte(k,
            static_cast<std::uint8_t>(high ? (old & 0x0F) | (nibble << 4) : (old & 0xF0) | nibble));
    advance();
    return true;
  }
  if (!editable(k)) return false;
  setByte(k, character == '\b' ? reference_[k] : static_cast<std::uint8_t>(character));
  if (character == '\b')
    moveLeft();
  else
    advance();
  return true;
}

void HexPage::nextLine(int firstColumn) {
  column_ = firstColumn;
  if (row_ < kRows)
    ++row_;
  else
    scrollTo(std::int64_t{scrollPosition_} + 1);
}

void HexPage::advance() {
  const bool digits = isDigitColumn(column_);
  const int last = digits ? kLastDigitColumn : kLastCharColumn;
  if (column_ < last) {
    ++column_;
    return;
  }
  nextLine(digits ? kFirstDigitColumn : kFirstCharColumn);
}

void HexPage::moveLeft() {
  const bool digits = isDigitColumn(column_);
  const int first = digits ? kFirstDigitColumn : kFirstCharColumn;
  if (column_ > first) {
    --column_;
    return;
  }
  column_ = digits ? kLastDigitColumn : kLastCharColumn;
  if (row_ > 1)
    --row_;
  else
    scrollTo(std::int64_t{scrollPosition_} - 1);
}

bool HexPage::pressKey(GridKey key) {
  switch (key) {
    case GridKey::Tab:
      column_ = isDigitColumn(column_) ? kFirstCharColumn + (column_ - 1) / 2
                                       : 2 * (column_ - kFirstCharColumn) + 1;
      return true;
    case GridKey::Down:
      if (row_ == kRows)
        scrollTo(std::int64_t{scrollPosition_} + 1);
      else
        ++row_;
      return true;
    case GridKey::Up:
      if (row_ == 1)
        scrollTo(std::int64_t{scrollPosition_} - 1);
      else
        --row_;
      return true;
    case GridKey::Enter:
      nextLine(isDigitColumn(column_) ? kFirstDigitColumn : kFirstCharColumn);
      return true;
    case GridKey::Right: advance(); return true;
    case GridKey::Left: moveLeft(); return true;
    case GridKey::PageUp: scrollTo(std::int64_t{scrollPosition_} - 16); return true;
    case GridKey::PageDown: scrollTo(std::int64_t{scrollPosition_} + 16); return true;
    case GridKey::LineStart: column_ = columnOfByte(0); return true;
    case GridKey::LineEnd: toLineEnd(); return true;
    case GridKey::FileStart:
      scrollTo(0);
      row_ = 1;
      column_ = columnOfByte(0);
      return true;
    case GridKey::FileEnd: toFileEnd(); return true;
  }
  return false;
}

void HexPage::toLineEnd() {
  // On the last line of a file the line ends where the working copy does.
  const int lineStart = (row_ - 1) * 16;
  const int lastByte = std::clamp(workingBytes_ - 1 - lineStart, 0, 15);
  column_ = columnOfByte(lastByte);
}

void HexPage::toFileEnd() {
  scrollTo(workspace_.scrollRange());
  const int last = std::max(workingBytes_ - 1, 0);
  row_ = last / 16 + 1;
  column_ = columnOfByte(last % 16);
}

void HexPage::setGroupBytes(int bytes) {
  hexMask_ = 2 * bytes;
  charMask_ = bytes;
}

bool HexPage::shaded(int column, int row) const {
  const bool bit =
      isCharColumn(column) ? ((column - 34) & charMask_) != 0 : ((column - 1) & hexMask_) != 0;
  const bool evenRow = row % 2 == 0;
  return bit == evenRow;
}

void HexPage::applyBase(std::uint32_t base) {
  workspace_.setBaseAddress(base);
  refresh();
}

Outcome<> HexPage::jumpTo(std::uint32_t address) {
  if (address < workspace_.baseAddress()) return Failure{editor_text::kJumpBelowBase};
  const std::uint32_t d = address - workspace_.baseAddress();
  if (((d >> 4) & ~0xFu) > workspace_.scrollRange()) return Failure{editor_text::kJumpOutOfRange};
  const std::uint32_t line = d / 16;
  if (d >= pagePosition_ && std::uint64_t{d} < std::uint64_t{pagePosition_} + kBytes) {
    refresh();
    row_ = 1 + static_cast<int>(line - pagePosition_ / 16);
  } else {
    scrollTo(line);
    row_ = 1 + static_cast<int>(line - scrollPosition_);
  }
  column_ = isCharColumn(column_) ? kFirstCharColumn + static_cast<int>(d % 16)
                                  : 2 * static_cast<int>(d % 16) + 1;
  return succeeded();
}

bool HexPage::autoScrollTick() {
  pressKey(GridKey::PageDown);
  return scrollPosition_ != workspace_.scrollRange();
}

}  // namespace quorix
