#include "RowList.h"

#include <algorithm>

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
}

void RowList::assign(std::vector<TableRow>&& table) {
  rows.clear();
  rows.reserve(table.size());
  for (TableRow& row : table) rows.push_back({row.tag, std::move(row.text), false, row.origin});
  table.clear();
  current = -1;
  top = 0;
}

void RowList::deselectAll() {
  for (ListRow& row : rows) row.selected = false;
}

void RowList::selectOnly(int row) {
  deselectAll();
  if (row < 0 || row >= size()) return;
  rows[row].selected = true;
  current = row;
}

int RowList::maxTop() const { return std::max(0, size() - std::max(1, pageRows)); }

void RowList::scrollTo(int row) { top = std::clamp(row, 0, maxTop()); }

void RowList::clampTop() { top = std::clamp(top, 0, maxTop()); }

}  // namespace quorix
