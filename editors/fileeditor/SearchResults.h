// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// One line of the results list and the number it carries: the file offset of
// a result line, 0 for a status line.
struct ResultLine {
  std::string text;
  std::uint32_t number = 0;
};

// A status line does not begin with a space.
bool isStatusLine(std::string_view text);
// The file offset of a result line (its characters 13 to 20); nothing for a
// status line or a line too short to hold one.
std::optional<std::uint32_t> resultLineOffset(std::string_view text);

// Collects the lines one scan adds to a results list that already holds
// `linesBefore` lines and can hold `capacity`. When the list is full it is
// emptied and collecting goes on: `emptiedList` tells the list to drop its
// old lines and the user that the results must be searched again.
class ResultCollector {
public:
  ResultCollector(std::size_t linesBefore, std::size_t capacity)
      : room_(capacity > linesBefore ? capacity - linesBefore : 0), capacity_(capacity) {}
  void add(ResultLine line);
  bool emptiedList() const { return emptied_; }
  // How many times the list ran full during the scan.
  std::uint64_t timesFull() const { return timesFull_; }
  std::vector<ResultLine>& lines() { return lines_; }

private:
  std::size_t room_;
  std::size_t capacity_;
  bool emptied_ = false;
  std::uint64_t timesFull_ = 0;
  std::vector<ResultLine> lines_;
};

// First, last and current result of the last search (indices into the
// results list, -1 when unset) and what the previous and next buttons may do.
class ResultNavigation {
public:
  // A search ended: `firstLine` is where its lines begin, `lineCount` the
  // list's length with the status line, `matches` the count.
  void searchEnded(int firstLine, int lineCount, std::uint64_t matches);
  void reset();
  // Moves the current result; false when there is nowhere to go.
  bool previous();
  bool next();
  int first() const { return first_; }
  int last() const { return last_; }
  int current() const { return current_; }
  bool canPrevious() const { return canPrevious_; }
  bool canNext() const { return canNext_; }

private:
  void updateButtons();
  int first_ = -1, last_ = -1, current_ = -1;
  bool canPrevious_ = false, canNext_ = false;
};

// The pattern box's list: patterns that found something, most recent first.
// A repeated pattern swaps places with the first entry; a new one goes in
// front of all.
void rememberPattern(std::vector<std::string>& history, const std::string& text);

}  // namespace quorix
