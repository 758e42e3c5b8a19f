// SPDX-License-Identifier: GPL-2.0-or-later
#include "RowList.h"

#include <algorithm>
#include <utility>

namespace quorix {

int RowList::selectedCount() const {
  return static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [](const ListRow& r) { return r.selected; }));
}

int RowList::firstSelected() const {
  for (int i = 0; i < size(); ++i)
    if (rows[i].selected) return i;
  return -1;
}

bool RowList::allSelected() const {
  return std::all_of(rows.begin(), rows.end(), [](const ListRow& r) { return r.selected; });
}

void RowList::assign(const std::vector<TableRow>& table) {
  rows.clear();
  rows.reserve(table.size());
  for (const TableRow& row : table) rows.push_back(ListRow::of(row, false));
  current = -1;
  top = 0;
  // A reset covers the whole new list, and note() drops any edits still pending before it.
  note({RowEdit::Kind::Reset, 0, size()});
}

void RowList::assign(std::vector<TableRow>&& table) {
  rows.clear();
  rows.reserve(table.size());
  // The text is moved out of `table`, and the table is then cleared so that no moved-from strings
  // stay behind in it.
  for (TableRow& row : table) rows.push_back({row.tag, std::move(row.text), false, row.origin});
  table.clear();
  current = -1;
  top = 0;
  note({RowEdit::Kind::Reset, 0, size()});
}

void RowList::setRow(int row, ListRow value) {
  ListRow& old = rows[row];
  // The content is compared before the assignment. A change to the selection alone is never noted,
  // because sameContent ignores `selected`.
  if (!old.sameContent(value)) note({RowEdit::Kind::Changed, row, 1});
  old = std::move(value);
}

void RowList::insertRows(int at, const std::vector<ListRow>& inserted) {
  if (inserted.empty()) return;
  rows.insert(rows.begin() + at, inserted.begin(), inserted.end());
  note({RowEdit::Kind::Inserted, at, static_cast<int>(inserted.size())});
}

void RowList::appendRow(ListRow row) {
  rows.push_back(std::move(row));
  note({RowEdit::Kind::Inserted, size() - 1, 1});
}

void RowList::eraseRows(int at, int count) {
  if (count <= 0) return;
  rows.erase(rows.begin() + at, rows.begin() + at + count);
  note({RowEdit::Kind::Removed, at, count});
}

void RowList::replaceRun(int at, int removed, const std::vector<ListRow>& inserted) {
  // Rows the two runs share are overwritten in place, the surplus old rows are erased, and any
  // remaining new rows are inserted. For example, removed 1 and inserted 3 gives one Changed, no
  // erase (its count is 0, so nothing is noted) and an Inserted of 2 at `at + 1`.
  const int kept = std::min(removed, static_cast<int>(inserted.size()));
  for (int i = 0; i < kept; ++i) setRow(at + i, inserted[i]);
  eraseRows(at + kept, removed - kept);
  insertRows(at + kept, std::vector<ListRow>(inserted.begin() + kept, inserted.end()));
}

void RowList::note(RowEdit edit) {
  // After a reset every row is redrawn anyway, so the earlier steps no longer matter.
  if (edit.kind == RowEdit::Kind::Reset) edits.clear();
  // Neighbouring changed rows make one run.
  if (!edits.empty() && edit.kind == RowEdit::Kind::Changed) {
    RowEdit& last = edits.back();
    // A change merges only when it starts right where the last run ends. For example, Changed{4,2}
    // followed by Changed{6,1} becomes Changed{4,3}, but a change at 3 is kept as its own step.
    if (last.kind == RowEdit::Kind::Changed && last.first + last.count == edit.first) {
      last.count += edit.count;
      return;
    }
  }
  edits.push_back(edit);
}

// The pending list is left empty, so each edit is handed out once.
std::vector<RowEdit> RowList::takeEdits() { return std::exchange(edits, {}); }

void RowList::deselectAll() {
  for (ListRow& row : rows) row.selected = false;
}

void RowList::selectOnly(int row) {
  deselectAll();
  // An out-of-range row leaves nothing selected and `current` untouched.
  if (row < 0 || row >= size()) return;
  rows[row].selected = true;
  current = row;
}

// A pageRows below 1 counts as 1. For example, 10 rows with pageRows 4 gives 6, and 3 rows with
// pageRows 4 gives 0.
int RowList::maxTop() const { return std::max(0, size() - std::max(1, pageRows)); }

void RowList::scrollTo(int row) { top = std::clamp(row, 0, maxTop()); }

void RowList::clampTop() { top = std::clamp(top, 0, maxTop()); }

}  // namespace quorix
