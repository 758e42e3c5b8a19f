// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "RowList.h"

namespace quorix {

// What one command changed in a list, kept for undo and redo: the run of
// rows from `at` on that it replaced, before and after. Rows in front of
// and behind the run are the same both ways, so an edit keeps one row, a
// delete the rows it took, and only a command that touches every row (Clear
// all) keeps the whole list.
struct ListChange {
  int at = 0;
  std::vector<ListRow> before;
  std::vector<ListRow> after;

  bool empty() const { return before.empty() && after.empty(); }
};

// The change from `before` to `after` (selection does not count).
ListChange listChange(const std::vector<ListRow>& before, const std::vector<ListRow>& after);

// Puts the rows of one side back in place of the other's. The rows put back
// become the selection, the first of them current and scrolled to.
void undoChange(RowList& list, const ListChange& change);
void redoChange(RowList& list, const ListChange& change);

}  // namespace quorix
