// SPDX-License-Identifier: GPL-2.0-or-later
#include "SearchResults.h"

#include <algorithm>

#include "HexField.h"

namespace quorix {

bool isStatusLine(std::string_view text) { return text.empty() || text[0] != ' '; }

std::optional<std::uint32_t> resultLineOffset(std::string_view text) {
  // A result line needs at least 20 characters, because its offset is the 8 characters from index
  // 12 to 19; parseHexField can still return nothing for them.
  if (isStatusLine(text) || text.size() < 20) return std::nullopt;
  return parseHexField(text.substr(12, 8));
}

void ResultCollector::add(ResultLine line) {
  // room_ begins as the space left beside the lines already in the list. After an overflow the
  // list is empty, so the whole capacity is room again. For example, capacity 10 with 7 lines
  // before gives room 3, and the fourth add clears the list.
  if (lines_.size() >= room_) {
    lines_.clear();
    emptied_ = true;
    ++timesFull_;
    room_ = capacity_;
  }
  lines_.push_back(std::move(line));
}

void ResultNavigation::searchEnded(int firstLine, int lineCount, std::uint64_t matches) {
  first_ = current_ = firstLine;
  // The list's last line is the status line, so the last result sits at lineCount - 2.
  last_ = matches == 0 ? -1 : lineCount - 2;
  canNext_ = matches > 1;
  canPrevious_ = false;
}

void ResultNavigation::reset() {
  first_ = last_ = current_ = -1;
  canPrevious_ = canNext_ = false;
}

bool ResultNavigation::previous() {
  if (!canPrevious_ || current_ <= 0) return false;
  --current_;
  updateButtons();
  return true;
}

bool ResultNavigation::next() {
  if (!canNext_) return false;
  ++current_;
  updateButtons();
  return true;
}

void ResultNavigation::updateButtons() {
  canNext_ = current_ != last_;
  canPrevious_ = current_ != first_;
}

void rememberPattern(std::vector<std::string>& history, const std::string& text) {
  const auto found = std::find(history.begin(), history.end(), text);
  // iter_swap puts the old first entry where the repeated one was; the entries between keep their
  // places.
  if (found != history.end())
    std::iter_swap(found, history.begin());
  else
    history.insert(history.begin(), text);
}

}  // namespace quorix
