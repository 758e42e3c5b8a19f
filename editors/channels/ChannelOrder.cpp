// SPDX-License-Identifier: GPL-2.0-or-later
// The commands that put the channel list in another order. Written back,
// the rows fill the channel table's records in list order, and that record
// order is the one the receiver lists its channels in: a channel record
// holds no position of its own.
#include <algorithm>
#include <utility>

#include "ChannelEdit.h"
#include "ChannelEditor.h"
#include "LineFields.h"

namespace quorix {

namespace {

void swapRows(RowList& list, int a, int b) {
  ListRow first = list.rows[a];
  list.setRow(a, list.rows[b]);
  list.setRow(b, std::move(first));
  if (list.current == a)
    list.current = b;
  else if (list.current == b)
    list.current = a;
}

// Case does not count for names; the blanks that pad them do not either.
std::string nameKey(const ListRow& row) { return upperCase(withoutBlanks(channelNameField(row.text))); }

// Whether `a` goes in front of `b` for `key`; channels go in front of empty
// slots whatever the key.
bool sortsBefore(const ListRow& a, const ListRow& b, ChannelEditor::SortKey key) {
  const bool aHolds = holdsChannel(a.text), bHolds = holdsChannel(b.text);
  if (aHolds != bHolds) return aHolds;
  switch (key) {
    case ChannelEditor::SortKey::Name: return nameKey(a) < nameKey(b);
    // Identifier fields are fixed-width and right-aligned (decimal) or
    // zero-padded (hexadecimal), so they compare as their numbers; "none"
    // comes first.
    case ChannelEditor::SortKey::Sid:
      return channelIdentifierField(a.text, 0) < channelIdentifierField(b.text, 0);
    case ChannelEditor::SortKey::Transponder: return channelTpIndex(a.text) < channelTpIndex(b.text);
    case ChannelEditor::SortKey::Favourite: return channelFavourite(a.text) > channelFavourite(b.text);
  }
  return false;
}

}  // namespace

void ChannelEditor::moveSelectedUp() {
  for (int i = 1; i < channels.size(); ++i)
    if (channels.rows[i].selected && !channels.rows[i - 1].selected) swapRows(channels, i - 1, i);
  if (channels.hasCurrent()) channels.top = std::min(channels.top, channels.current);
}

void ChannelEditor::moveSelectedDown() {
  for (int i = channels.size() - 2; i >= 0; --i)
    if (channels.rows[i].selected && !channels.rows[i + 1].selected) swapRows(channels, i, i + 1);
  if (channels.hasCurrent() && channels.current >= channels.top + channels.pageRows)
    channels.scrollTo(channels.current - channels.pageRows + 1);
}

void ChannelEditor::moveSelectedTo(int position) {
  std::vector<ListRow> moved, kept;
  for (const ListRow& row : channels.rows) (row.selected ? moved : kept).push_back(row);
  if (moved.empty()) return;
  const int at = std::clamp(position - 1, 0, static_cast<int>(kept.size()));
  kept.insert(kept.begin() + at, moved.begin(), moved.end());
  // Only the rows whose content changed are noted for the views.
  for (int i = 0; i < channels.size(); ++i) channels.setRow(i, kept[i]);
  channels.current = at;
  channels.scrollTo(at);
}

void ChannelEditor::sortChannels(SortKey key) {
  std::vector<int> places;
  const bool selection = channels.selectedCount() >= 2;
  for (int i = 0; i < channels.size(); ++i)
    if (!selection || channels.rows[i].selected) places.push_back(i);
  std::vector<int> order = places;
  std::stable_sort(order.begin(), order.end(), [this, key](int a, int b) {
    return sortsBefore(channels.rows[a], channels.rows[b], key);
  });
  const std::vector<ListRow> before = channels.rows;
  int current = channels.current;
  for (std::size_t i = 0; i < places.size(); ++i) {
    channels.setRow(places[i], before[order[i]]);
    if (order[i] == channels.current) current = places[i];
  }
  channels.current = current;
}

}  // namespace quorix
