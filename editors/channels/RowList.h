// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ChannelTables.h"

namespace quorix {

// One row of an editor list: its fixed-column line, its row tag and whether
// it is highlighted.
struct ListRow {
  std::uint32_t tag = 0;
  std::string text;
  bool selected = false;
  std::uint32_t origin = kNoOrigin;  // see TableRow

  TableRow asTableRow() const { return {tag, text, origin}; }
  static ListRow of(const TableRow& row, bool selected) {
    return {row.tag, row.text, selected, row.origin};
  }
  // Same line, tag and origin; the selection does not count.
  bool sameContent(const ListRow& other) const {
    return tag == other.tag && origin == other.origin && text == other.text;
  }
};

// One step of what a command did to a list's rows, for the views that show
// them: rows whose line, tag or origin changed, rows inserted or removed (at
// `first` as the list stood at that step), or every row replaced. Selection,
// focus and scrolling are not reported here: the views take them whole.
struct RowEdit {
  enum class Kind { Changed, Inserted, Removed, Reset };
  Kind kind = Kind::Changed;
  int first = 0;
  int count = 0;

  bool operator==(const RowEdit&) const = default;
};

// A list as the editor's owner-drawn list boxes hold it: rows with their
// selection, the row with the focus and the first visible row. The view only
// mirrors this state; every command changes it here.
//
// The rows' content (not their selection) changes only through the calls
// below, which note each change in order, so that a view redraws the rows
// a command touched and no others.
struct RowList {
  std::vector<ListRow> rows;
  int current = -1;  // the row with the focus; -1 when there is none
  int top = 0;       // the first visible row
  int pageRows = 1;  // rows the view shows at once; bounds how far `top` can go

  int size() const { return static_cast<int>(rows.size()); }
  bool empty() const { return rows.empty(); }
  bool hasCurrent() const { return current >= 0 && current < size(); }
  int selectedCount() const;
  int firstSelected() const;  // -1 when nothing is selected
  bool allSelected() const;   // an empty list counts as all selected

  // A new list: noted as a reset.
  void assign(const std::vector<TableRow>& table);
  void assign(std::vector<TableRow>&& table);

  // Row `row` becomes `value` (its selection included); noted when the
  // content differs.
  void setRow(int row, ListRow value);
  void insertRows(int at, const std::vector<ListRow>& inserted);
  void appendRow(ListRow row);
  void eraseRows(int at, int count);
  // Removes every row `doomed` says so of; noted run by run.
  template <class Predicate>
  void eraseWhere(Predicate doomed);
  // The `removed` rows from `at` on give way to `inserted`.
  void replaceRun(int at, int removed, const std::vector<ListRow>& inserted);
  // For a command that rebuilt `rows` itself: what it did, in order.
  void note(RowEdit edit);
  // The changes noted since the last call, oldest first.
  std::vector<RowEdit> takeEdits();
  void deselectAll();
  // Selects `row` alone and gives it the focus.
  void selectOnly(int row);
  // The last row that can stand at the top with the view filled.
  int maxTop() const;
  // Makes `row` the top row as far as the list can scroll.
  void scrollTo(int row);
  void clampTop();

  std::vector<RowEdit> edits;
};

template <class Predicate>
void RowList::eraseWhere(Predicate doomed) {
  // Noted from the last run to the first, so that each run's place is
  // still right when a view applies it in order.
  for (int end = size(); end > 0;) {
    if (!doomed(rows[end - 1])) {
      --end;
      continue;
    }
    int first = end - 1;
    while (first > 0 && doomed(rows[first - 1])) --first;
    note({RowEdit::Kind::Removed, first, end - first});
    end = first;
  }
  std::erase_if(rows, doomed);
}

}  // namespace quorix
