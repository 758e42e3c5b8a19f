// SPDX-License-Identifier: GPL-2.0-or-later
#include "ListChange.h"

#include <algorithm>

namespace quorix {

namespace {

// Replaces the `removed` rows from `at` on with `rows`, then selects exactly the rows put back. It
// makes row `at` current, or the last row when `at` now lies past the end, or -1 for an empty
// list, and scrolls it to the top.
void putBack(RowList& list, int at, std::size_t removed, const std::vector<ListRow>& rows) {
  list.deselectAll();
  list.replaceRun(at, static_cast<int>(removed), rows);
  for (std::size_t i = 0; i < rows.size(); ++i) list.rows[at + i].selected = true;
  list.current = list.empty() ? -1 : std::min(at, list.size() - 1);
  if (list.current >= 0) list.scrollTo(list.current);
  list.clampTop();
}

}  // namespace

ListChange listChange(const std::vector<ListRow>& before, const std::vector<ListRow>& after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t head = 0;
  while (head < shorter && before[head].sameContent(after[head])) ++head;
  std::size_t tail = 0;
  // The tail stops at `shorter - head`, so the two matched ends never overlap. For example, with
  // before A B C and after A B B C, head is 2 and tail is 1, giving at 2, before empty and after
  // {B}.
  while (tail < shorter - head &&
         before[before.size() - 1 - tail].sameContent(after[after.size() - 1 - tail]))
    ++tail;
  ListChange change;
  change.at = static_cast<int>(head);
  change.before.assign(before.begin() + head, before.end() - tail);
  change.after.assign(after.begin() + head, after.end() - tail);
  // Stored rows carry no selection, because putBack sets the selection itself from the run it puts
  // back.
  for (ListRow& row : change.before) row.selected = false;
  for (ListRow& row : change.after) row.selected = false;
  return change;
}

void undoChange(RowList& list, const ListChange& change) {
  // The run currently holds the `after` rows, so it is their count that gives way to `before`.
  putBack(list, change.at, change.after.size(), change.before);
}

void redoChange(RowList& list, const ListChange& change) {
  putBack(list, change.at, change.before.size(), change.after);
}

}  // namespace quorix
