// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ChannelTables.h"
#include "RowList.h"

namespace quorix {

// The messages of the Channel List Editor. A box without a caption takes the
// application's title.
struct EditorMessage {
  enum class Icon { None, Warning };
  std::string caption;
  std::string text;
  Icon icon = Icon::Warning;

  bool operator==(const EditorMessage&) const = default;
};
using MaybeMessage = std::optional<EditorMessage>;

// The edit panel's three check boxes, which "Select All" on a fully selected
// list filters by.
struct FlagFilter {
  bool favourite = false;
  bool parental = false;
  bool active = false;
};

// One item of the search box's drop-down list.
struct SearchResult {
  std::string text;
  int row = 0;
};

// Where a drag ended on the channel list.
struct DropTarget {
  static DropTarget belowLastRow() { return {-1}; }
  static DropTarget onRow(int row) { return {row}; }
  int row = -1;  // -1: below the last row
};

// What a single-row drop in simple mode asks of the view: the row under the
// mouse moved up by one because the dragged row above it left.
struct DropOutcome {
  bool pointerUpOneRow = false;
  MaybeMessage message;  // a drop of several rows that replaced channels
};

// The popup menu of the transponder list, as it opens.
struct TransponderMenuState {
  bool jumpToChannel = false;
  bool selectTpChannels = false;
  bool viewTpChannels = false;
  std::string viewTpCaption = "View TP channels";
};

// What the edit panel shows for the channel list's selection.
struct EditPanelContents {
  bool filled = false;
  std::string name;
  bool favourite = false, parental = false, active = false;
  std::string tp, sid, vpid, apid, vecm, aecm, pcr;
};

// The Channel List Editor without its window: both lists, the private
// clipboard, the search box's results and every command of the editor as an
// operation on that state. Nothing here writes the image.
class ChannelEditor {
public:
  enum class Page { Channels, Transponders };

  RowList channels;
  RowList transponders;
  // Created by the first Copy or Cut; the pasting commands need it to exist.
  std::optional<std::vector<TableRow>> clipboard;
  bool advancedDragDrop = true;
  Page page = Page::Channels;
  std::string searchText;
  std::vector<SearchResult> searchResults;

  // Replaces both lists with those of a load.
  void load(const ChannelTables& tables);
  void load(ChannelTables&& tables);
  // Switching pages empties the search box.
  void showPage(Page shown);

  // --- the channel list's commands ---
  void copy();
  void cut();
  void paste();
  void pasteAfter();
  void clear();
  void deleteSelected();
  MaybeMessage selectAll(const FlagFilter& panelFlags);
  MaybeMessage replace();
  void inverseSelection();
  void selectCategory();
  void selectSearchResults();
  MaybeMessage clearAllChannels(const FlagFilter& panelFlags);
  // Drops the channel list's selection (several rows) or its current row.
  DropOutcome drop(DropTarget target);

  // --- the channel list's order (the order the receiver lists them in) ---
  // Each run of selected rows moves one row up (down) past its neighbour; a
  // run already at the list's end stays. The selection and focus go along.
  void moveSelectedUp();
  void moveSelectedDown();
  // The selected rows, in their order, taken out and put back so that the
  // first stands at `position` (1-based, counted in the list without them;
  // past its end means at the end). Nothing selected: nothing moves.
  void moveSelectedTo(int position);
  // Sorts the selected rows among the places they take, or the whole list
  // when fewer than two are selected. Equal keys keep their order; empty
  // slots and cleared channels go behind the channels.
  enum class SortKey { Name, Sid, Transponder, Favourite };
  void sortChannels(SortKey key);

  // --- the search box ---
  void search();
  void pickResult(int index);

  // --- the transponder page ---
  MaybeMessage viewTpChannels();
  void expandAll();
  void collapseAll();
  MaybeMessage selectTpChannels();
  MaybeMessage jumpToChannel();
  MaybeMessage jumpToTransponder();
  MaybeMessage viewFamilyChannels();

  // --- what the window reads before it draws or opens a menu ---
  bool channelJumpsEnabled() const;
  TransponderMenuState transponderMenu() const;
  bool isExpanded(int transponderRow) const;
  EditPanelContents editPanel() const;

private:
  RowList& pageList() { return page == Page::Channels ? channels : transponders; }
  void insertClipboard(int at, bool select);
  int matchingTransponderRow(int tpIndex) const;
  std::vector<ListRow> channelGroup(int number) const;
  std::vector<ListRow> expansion(const std::vector<int>& linked) const;
  std::vector<std::vector<int>> channelsByTpIndex() const;
};

// The texts that name a hidden or shown panel in both popup menus.
std::string controlPanelEntry(bool visible);
std::string editPanelEntry(bool visible);

}  // namespace quorix
