#pragma once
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

// A list as the editor's owner-drawn list boxes hold it: rows with their
// selection, the row with the focus and the first visible row. The view only
// mirrors this state; every command changes it here.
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

  void assign(const std::vector<TableRow>& table);
  void assign(std::vector<TableRow>&& table);
  void deselectAll();
  // Selects `row` alone and gives it the focus.
  void selectOnly(int row);
  // The last row that can stand at the top with the view filled.
  int maxTop() const;
  // Makes `row` the top row as far as the list can scroll.
  void scrollTo(int row);
  void clampTop();
};

}  // namespace quorix
