// SPDX-License-Identifier: GPL-2.0-or-later
// The transponder page: unfolding the channels of a transponder under its
// row, and the jumps between the two pages.
#include <algorithm>
#include <cstdio>

#include "ChannelEditor.h"
#include "LineFields.h"

namespace quorix {

namespace {

// Rows whose tag has kTransponderRowBit set count as transponder rows. All other rows belong to an
// unfolded block.
bool isTransponderRow(const ListRow& row) { return (row.tag & kTransponderRowBit) != 0; }

std::string positionField(int position) {
  char text[16];
  // The position is padded to five characters and followed by a semicolon, so 12 becomes "   12;".
  // Sixteen characters hold any int with its sign, the ';' and the terminator.
  std::snprintf(text, sizeof text, "%5d;", position);
  return text;
}

}  // namespace

bool ChannelEditor::isExpanded(int row) const {
  // A row counts as unfolded when a following row exists and is not a transponder row. The last
  // row therefore never counts.
  return row >= 0 && row + 1 < transponders.size() && !isTransponderRow(transponders.rows[row + 1]);
}

// Spacer, heading, the channels `linked` (their rows in list order, each with
// its 1-based channel-list position appended) and the count row; nothing when
// no channel is linked.
std::vector<ListRow> ChannelEditor::expansion(const std::vector<int>& linked) const {
  std::vector<ListRow> block;
  if (linked.empty()) return block;
  // The three extra rows are the spacer, the heading and the count.
  block.reserve(linked.size() + 3);
  block.push_back({kSpacerRowTag, {}, false});
  block.push_back({kHeadingRowTag, {}, false});
  for (int k : linked) {
    const ListRow& channel = channels.rows[k];
    block.push_back({channel.tag, channel.text + positionField(k + 1), false});
  }
  block.push_back({kCountRowTag, std::to_string(linked.size()), false});
  return block;
}

// The channel rows of each TP index, in list order; the TP field of each row
// is read once.
std::vector<std::vector<int>> ChannelEditor::channelsByTpIndex() const {
  // Only TP indexes 0 to 999 get a group. Channels whose index falls outside that range, including
  // negative results, are left out of every group.
  std::vector<std::vector<int>> groups(1000);
  for (int k = 0; k < channels.size(); ++k) {
    const int tp = channelTpIndex(channels.rows[k].text);
    if (tp >= 0 && tp < static_cast<int>(groups.size())) groups[tp].push_back(k);
  }
  return groups;
}

// Scans every channel for one transponder number. expandAll uses channelsByTpIndex instead, so the
// TP fields are read once for all transponders.
std::vector<ListRow> ChannelEditor::channelGroup(int number) const {
  std::vector<int> linked;
  for (int k = 0; k < channels.size(); ++k)
    if (channelTpIndex(channels.rows[k].text) == number) linked.push_back(k);
  return expansion(linked);
}

MaybeMessage ChannelEditor::viewTpChannels() {
  RowList& list = transponders;
  if (!list.hasCurrent() || !isTransponderRow(list.rows[list.current])) return std::nullopt;
  const int r = list.current;
  // The command toggles. An unfolded row is folded by erasing from the next row up to and
  // including the count row, stopping early at the next transponder row.
  if (isExpanded(r)) {
    int end = r + 1;
    while (end < list.size() && list.rows[end].tag != kCountRowTag &&
           !isTransponderRow(list.rows[end]))
      ++end;
    if (end < list.size() && list.rows[end].tag == kCountRowTag) ++end;
    list.eraseRows(r + 1, end - (r + 1));
    // The list has just shrunk, so `top` may now lie beyond maxTop().
    list.clampTop();
    return std::nullopt;
  }
  std::vector<ListRow> block = channelGroup(transponderNumber(list.rows[r].text));
  if (block.empty())
    return EditorMessage{"Message",
                         "This transponder did not have any (active) channels connected."};
  // The block goes in after row `r`, so `current` keeps pointing at the transponder.
  list.insertRows(r + 1, block);
  return std::nullopt;
}

void ChannelEditor::collapseAll() {
  RowList& list = transponders;
  if (list.empty()) return;
  int current = -1;
  // A transponder's new index is the number of transponder rows in front of it. For example, with
  // T0 and four block rows before T1 and `current` at 5, `current` becomes 1. If an expansion row
  // was current, `current` becomes -1.
  for (int i = 0, kept = 0; i < list.size(); ++i) {
    if (!isTransponderRow(list.rows[i])) continue;
    if (i == list.current) current = kept;
    ++kept;
  }
  // eraseWhere notes each run of unfolded rows, starting from the last run.
  list.eraseWhere([](const ListRow& row) { return !isTransponderRow(row); });
  list.current = current;
  list.clampTop();
}

void ChannelEditor::expandAll() {
  RowList& list = transponders;
  if (list.empty()) return;
  // Folding first leaves only transponder rows, so each one gets exactly one block below.
  collapseAll();
  const std::vector<std::vector<int>> groups = channelsByTpIndex();
  const std::vector<int> none;
  // Built front to back in one pass; the result is the same as inserting
  // each group from the last transponder to the first.
  std::vector<ListRow> expanded;
  // The estimate counts one row per transponder, one per channel, and the spacer, heading and
  // count rows of each transponder.
  expanded.reserve(list.rows.size() + channels.rows.size() + 3 * list.rows.size());
  int current = -1;
  for (int i = 0; i < list.size(); ++i) {
    // `current` is taken as the index the transponder row is about to get in the new list.
    if (i == list.current) current = static_cast<int>(expanded.size());
    const int number = transponderNumber(list.rows[i].text);
    std::vector<ListRow> block =
        expansion(number >= 0 && number < static_cast<int>(groups.size()) ? groups[number] : none);
    expanded.push_back(std::move(list.rows[i]));
    // In place in the final list is in place after the blocks in front.
    if (!block.empty())
      list.note({RowEdit::Kind::Inserted, static_cast<int>(expanded.size()),
                 static_cast<int>(block.size())});
    std::move(block.begin(), block.end(), std::back_inserter(expanded));
  }
  // Moving the rows out did not change `list.size()`, and the vector is replaced here as a whole.
  list.rows = std::move(expanded);
  list.current = current;
  list.clampTop();
}

MaybeMessage ChannelEditor::selectTpChannels() {
  const RowList& list = transponders;
  if (!list.hasCurrent() || !isTransponderRow(list.rows[list.current])) return std::nullopt;
  const int number = transponderNumber(list.rows[list.current].text);
  int first = -1;
  for (int k = 0; k < channels.size(); ++k) {
    ListRow& row = channels.rows[k];
    // Every channel's selection is rewritten, so only channels with this transponder's number stay
    // selected.
    row.selected = channelTpIndex(row.text) == number;
    if (row.selected && first < 0) first = k;
  }
  // When nothing matches, every channel is left deselected and the page does not change.
  if (first < 0) return EditorMessage{"Message", "No channels found."};
  channels.current = first;
  channels.scrollTo(first);
  showPage(Page::Channels);
  return std::nullopt;
}

MaybeMessage ChannelEditor::jumpToChannel() {
  const RowList& list = transponders;
  if (!list.hasCurrent()) return std::nullopt;
  const std::uint32_t tag = list.rows[list.current].tag;
  // Rows whose tag has any of its top eight bits set are refused.
  if (tag & 0xFF000000u)
    return EditorMessage{"Message", "Invalid jump, you can only jump to channels !"};
  // Empty slots and cleared channels share tag 0: the last of them wins.
  int target = -1;
  for (int k = 0; k < channels.size(); ++k) {
    channels.rows[k].selected = false;
    if (channels.rows[k].tag == tag) target = k;
  }
  if (target >= 0) channels.scrollTo(target);
  // With no matching tag, the jump lands on the first visible channel row, and only if that row
  // exists.
  const int landing = target >= 0 ? target : channels.top;
  if (landing < channels.size()) channels.selectOnly(landing);
  showPage(Page::Channels);
  return std::nullopt;
}

int ChannelEditor::matchingTransponderRow(int tpIndex) const {
  for (int i = 0; i < transponders.size(); ++i) {
    const ListRow& row = transponders.rows[i];
    if (isTransponderRow(row) && transponderNumber(row.text) == tpIndex) return i;
  }
  return -1;
}

MaybeMessage ChannelEditor::jumpToTransponder() {
  if (!channelJumpsEnabled())
    return EditorMessage{"", "Invalid operation", EditorMessage::Icon::None};
  const int r = matchingTransponderRow(channelTpIndex(channels.rows[channels.current].text));
  // With no matching transponder row, nothing changes and the page stays the same.
  if (r < 0) return std::nullopt;
  transponders.selectOnly(r);
  transponders.scrollTo(r);
  showPage(Page::Transponders);
  return std::nullopt;
}

MaybeMessage ChannelEditor::viewFamilyChannels() {
  if (!channelJumpsEnabled())
    return EditorMessage{"", "Invalid operation", EditorMessage::Icon::None};
  const int r = matchingTransponderRow(channelTpIndex(channels.rows[channels.current].text));
  if (r < 0) return std::nullopt;
  transponders.selectOnly(r);
  // viewTpChannels acts on transponders.current, which selectOnly has just set to `r`. Its
  // message, when the transponder has no channels, is dropped.
  if (!isExpanded(r)) viewTpChannels();
  showPage(Page::Transponders);
  // Scrolling comes after the unfold, so maxTop() already counts the inserted rows.
  transponders.scrollTo(r);
  return std::nullopt;
}

TransponderMenuState ChannelEditor::transponderMenu() const {
  TransponderMenuState menu;
  if (!transponders.hasCurrent()) return menu;
  const ListRow& row = transponders.rows[transponders.current];
  menu.jumpToChannel = (row.tag & 0x7000000u) == 0;
  menu.selectTpChannels = menu.viewTpChannels = isTransponderRow(row);
  // The caption follows the same test viewTpChannels uses to decide between folding and unfolding.
  menu.viewTpCaption = isExpanded(transponders.current) ? "Hide TP channels" : "View TP channels";
  return menu;
}

}  // namespace quorix
