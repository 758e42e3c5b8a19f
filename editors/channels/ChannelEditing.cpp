// SPDX-License-Identifier: GPL-2.0-or-later
// The channel list's commands: the private clipboard, clearing, deleting,
// replacing, the selection commands, the search and drag and drop.
#include <algorithm>

#include "ChannelEditor.h"
#include "LineFields.h"

namespace quorix {

namespace {

// A cleared slot: the empty-slot tag, the cleared line and no selection; clear() puts one in place
// of each selected row.
ListRow clearedChannel() { return {kEmptySlotTag, std::string(kClearedChannelLine), false}; }


}  // namespace

std::string controlPanelEntry(bool visible) {
  return visible ? "Hide control panel" : "View control panel";
}
std::string editPanelEntry(bool visible) { return visible ? "Hide edit panel" : "View edit panel"; }

void ChannelEditor::load(const ChannelTables& tables) {
  // Replacing the lists also drops the search results, whose row numbers would no longer match.
  channels.assign(tables.channels);
  transponders.assign(tables.transponders);
  searchText.clear();
  searchResults.clear();
}

void ChannelEditor::load(ChannelTables&& tables) {
  channels.assign(std::move(tables.channels));
  transponders.assign(std::move(tables.transponders));
  searchText.clear();
  searchResults.clear();
}

// Search text and results belong to one page, so switching page drops them.
void ChannelEditor::showPage(Page shown) {
  page = shown;
  searchText.clear();
  searchResults.clear();
}

void ChannelEditor::copy() {
  // Any earlier clipboard is replaced. Copying with nothing selected leaves an empty but present
  // clipboard, which paste then inserts as no rows.
  clipboard.emplace();
  for (const ListRow& row : channels.rows)
    if (row.selected) clipboard->push_back(row.asTableRow());
}

void ChannelEditor::cut() {
  copy();
  if (clipboard->empty()) return;
  const int first = channels.firstSelected();
  // Taken before erasing: whether the focused row goes, and how many cut rows precede it.
  const bool currentGoes = channels.hasCurrent() && channels.rows[channels.current].selected;
  int before = 0;  // rows leaving in front of the current row
  for (int i = 0; i < channels.current && i < channels.size(); ++i)
    before += channels.rows[i].selected;
  channels.eraseWhere([](const ListRow& row) { return row.selected; });
  // A cut focused row passes focus to the row now at the first cut index, or to the last row.
  // Otherwise focus moves up by the rows cut before it, e.g. focus 5 with rows 1 and 3 cut becomes
  // 3.
  if (currentGoes)
    channels.current = first < channels.size() ? first : channels.size() - 1;
  else if (channels.current >= 0)
    channels.current -= before;
  channels.clampTop();
}

// Puts the clipboard rows in front of row `at` and keeps the focus on the row
// it was on.
void ChannelEditor::insertClipboard(int at, bool select) {
  std::vector<ListRow> inserted;
  inserted.reserve(clipboard->size());
  for (const TableRow& row : *clipboard) inserted.push_back(ListRow::of(row, select));
  channels.insertRows(at, inserted);
  if (channels.current >= at) channels.current += static_cast<int>(inserted.size());
}

void ChannelEditor::paste() {
  if (!clipboard) return;
  // paste inserts selected rows before the focused row, or at the end; pasteAfter inserts
  // unselected rows after it.
  insertClipboard(channels.hasCurrent() ? channels.current : channels.size(), true);
}

void ChannelEditor::pasteAfter() {
  if (!clipboard) return;
  // With no focus, size()-1 makes after+1 equal size, so the rows are appended.
  const int after = channels.hasCurrent() ? channels.current : channels.size() - 1;
  insertClipboard(after + 1, false);
}

void ChannelEditor::clear() {
  // Rows keep their positions, so the list's length is unchanged.
  for (int i = 0; i < channels.size(); ++i)
    if (channels.rows[i].selected) channels.setRow(i, clearedChannel());
}

void ChannelEditor::deleteSelected() {
  const int first = channels.firstSelected();
  if (first < 0) return;
  channels.eraseWhere([](const ListRow& row) { return row.selected; });
  // Focus is dropped; the row now at the first deleted index, if there is one, becomes the only
  // selection.
  channels.current = -1;
  if (first < channels.size()) channels.selectOnly(first);
  channels.clampTop();
}

MaybeMessage ChannelEditor::selectAll(const FlagFilter& panelFlags) {
  // The first call selects every row. When all rows are already selected, a call narrows the
  // selection to rows whose three flags equal the panel's and reports how many were found.
  if (!channels.allSelected()) {
    for (ListRow& row : channels.rows) row.selected = true;
    return std::nullopt;
  }
  int found = 0;
  for (ListRow& row : channels.rows) {
    row.selected = channelFavourite(row.text) == panelFlags.favourite &&
                   channelParental(row.text) == panelFlags.parental &&
                   channelActive(row.text) == panelFlags.active;
    found += row.selected;
  }
  return EditorMessage{"", std::to_string(found) + " channel object(s) found.",
                       EditorMessage::Icon::None};
}

MaybeMessage ChannelEditor::clearAllChannels(const FlagFilter& panelFlags) {
  // Clears whatever selectAll leaves selected: every row, or only the flag-matching rows when all
  // were selected already.
  MaybeMessage message = selectAll(panelFlags);
  clear();
  return message;
}

MaybeMessage ChannelEditor::replace() {
  if (!clipboard || !channels.hasCurrent()) return std::nullopt;
  const int c = channels.current;
  const int top = channels.top;
  // More than one selected row is deselected; a single selection is kept.
  if (channels.selectedCount() > 1) channels.deselectAll();
  // k marks where displaced channels start: the list's size, raised past any rows the clipboard
  // itself appends.
  int k = channels.size();
  // Rows appended here may be reached again by a long clipboard: they are
  // displaced channels like any other.
  for (std::size_t i = 0; i < clipboard->size(); ++i) {
    const int p = c + static_cast<int>(i);
    const TableRow& incoming = (*clipboard)[i];
    if (p < channels.size()) {
      // An overwritten row that holds a channel is appended unselected instead of being lost; an
      // empty slot is simply overwritten.
      if (holdsChannel(channels.rows[p].text)) {
        ListRow displaced = channels.rows[p];
        displaced.selected = false;
        channels.appendRow(std::move(displaced));
      }
      channels.setRow(p, ListRow::of(incoming, true));
    } else {
      channels.appendRow(ListRow::of(incoming, true));
      k = channels.size();
    }
  }
  channels.top = top;
  channels.current = c;
  // Example: 10 rows, focus 8, three clipboard rows, and rows 8–9 hold channels. Both are
  // appended, then the third clipboard row overwrites appended row 10 and displaces it again,
  // leaving 13 rows and naming channel 11.
  if (channels.size() > k)
    return EditorMessage{
        "Message",
        "Due to replacement, some channels are moved starting at channel " + std::to_string(k + 1)};
  return std::nullopt;
}

void ChannelEditor::inverseSelection() {
  for (ListRow& row : channels.rows) row.selected = !row.selected;
}

void ChannelEditor::selectCategory() {
  if (!channels.hasCurrent()) return;
  // Rows are matched on the category field of the focused line; the first match gets focus and is
  // scrolled to.
  const std::string_view digit = channelCategoryField(channels.rows[channels.current].text);
  int first = -1;
  for (int i = 0; i < channels.size(); ++i) {
    ListRow& row = channels.rows[i];
    row.selected = channelCategoryField(row.text) == digit;
    if (row.selected && first < 0) first = i;
  }
  if (first >= 0) {
    channels.current = first;
    channels.scrollTo(first);
  }
}

void ChannelEditor::selectSearchResults() {
  channels.deselectAll();
  for (const SearchResult& result : searchResults)
    if (result.row >= 0 && result.row < channels.size()) channels.rows[result.row].selected = true;
}

void ChannelEditor::search() {
  std::string text = upperCase(searchText);
  // A picked result ends in " (row)": search for what stands before it.
  if (const std::size_t bracket = text.find('('); bracket != std::string::npos)
    text.resize(bracket >= 1 ? bracket - 1 : 0);
  searchResults.clear();
  RowList& list = pageList();
  for (int i = 0; i < list.size(); ++i) {
    ListRow& row = list.rows[i];
    row.selected = false;
    // A case-insensitive substring match on the whole row text; every row on the page is
    // deselected, whether it matches or not.
    if (text.empty() || upperCase(row.text).find(text) == std::string::npos) continue;
    const std::string label =
        page == Page::Channels ? row.text.substr(0, row.text.find(';')) : text;
    searchResults.push_back({label + " (" + std::to_string(i + 1) + ")", i});
  }
  if (searchResults.empty()) return;
  const int first = searchResults.front().row;
  list.scrollTo(first);
  list.rows[first].selected = true;
  list.current = first;
  // The first hit is focused and selected, and its label replaces the search text.
  searchText = searchResults.front().text;
}

void ChannelEditor::pickResult(int index) {
  if (index < 0 || index >= static_cast<int>(searchResults.size())) return;
  RowList& list = pageList();
  const int row = searchResults[index].row;
  list.deselectAll();
  // A result whose row lies past the list's end leaves every row deselected.
  if (row >= list.size()) return;
  list.scrollTo(row);
  list.selectOnly(row);
  searchText = searchResults[index].text;
}

DropOutcome ChannelEditor::drop(DropTarget target) {
  RowList& list = channels;
  const bool onRow = target.row >= 0 && target.row < list.size();
  // With two or more rows selected, they are copied and their slots cleared. They are then put at
  // the target row (by replace() in advanced mode, otherwise pasted before it), or appended when
  // the drop is off every row.
  if (list.selectedCount() >= 2) {
    copy();
    clear();
    if (onRow) {
      list.current = target.row;
      if (advancedDragDrop) return {false, replace()};
      paste();
    } else {
      list.current = -1;
      pasteAfter();
    }
    return {};
  }

  if (!list.hasCurrent()) return {};
  const int dragged = list.current;
  // A single row dropped off the list is appended as an unselected copy, and the original stays
  // where it was.
  if (!onRow) {
    ListRow copyOfRow = list.rows[dragged];
    copyOfRow.selected = false;
    list.appendRow(std::move(copyOfRow));
    return {};
  }
  int r = target.row;
  // A row dropped onto itself stays as it is (in simple mode it would
  // otherwise swallow the empty slot after it).
  if (r == dragged) {
    list.selectOnly(r);
    return {};
  }
  if (advancedDragDrop) {
    // Advanced mode swaps the two rows' contents while each position keeps its own selection flag;
    // the target then becomes the only selection.
    ListRow toTarget = list.rows[dragged], toDragged = list.rows[r];
    std::swap(toTarget.selected, toDragged.selected);
    list.setRow(dragged, std::move(toDragged));
    list.setRow(r, std::move(toTarget));
    list.selectOnly(r);
    return {};
  }
  DropOutcome outcome;
  // Moving down, the target index drops by one once the dragged row is erased, and the caller is
  // told to move the pointer up. For example, row 2 dropped on row 5 lands at index 4.
  if (r > dragged && r > 0) {
    --r;
    outcome.pointerUpOneRow = true;
  }
  ListRow moving = list.rows[dragged];
  list.eraseRows(dragged, 1);
  // Over an empty slot, the moved row takes its place, so the list ends one row shorter; otherwise
  // the row is inserted, at most at the end.
  if (r < list.size() && list.rows[r].tag == kEmptySlotTag)
    list.setRow(r, std::move(moving));
  else
    list.insertRows(std::min(r, list.size()), {std::move(moving)});
  list.selectOnly(r);
  list.clampTop();
  return outcome;
}

bool ChannelEditor::channelJumpsEnabled() const {
  return channels.selectedCount() == 1 && channels.hasCurrent();
}

EditPanelContents ChannelEditor::editPanel() const {
  EditPanelContents panel;
  // The panel stays unfilled unless exactly one row is selected and a row is focused, the
  // condition editCurrentChannel also requires.
  if (channels.selectedCount() != 1 || !channels.hasCurrent()) return panel;
  const std::string& line = channels.rows[channels.current].text;
  panel.filled = true;
  panel.name = withoutLeadingBlanks(channelNameField(line));
  // Any flag field other than "0" reads as set.
  panel.favourite = channelFlagField(line, ChannelFlag::Favourite) != "0";
  panel.parental = channelFlagField(line, ChannelFlag::Parental) != "0";
  panel.active = channelFlagField(line, ChannelFlag::Active) != "0";
  panel.tp = withoutLeadingBlanks(channelTpField(line));
  std::string* identifiers[] = {&panel.sid,  &panel.vpid, &panel.apid,
                                &panel.vecm, &panel.aecm, &panel.pcr};
  for (int i = 0; i < 6; ++i) *identifiers[i] = withoutLeadingBlanks(channelIdentifierField(line, i));
  return panel;
}

}  // namespace quorix
