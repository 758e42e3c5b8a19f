// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelDocument.h"

#include <algorithm>
#include <array>

#include "FileSave.h"
#include "LineFields.h"

namespace quorix {

namespace {

// Stands as writeProblem_ from construction and after each load until an image is read whole, so
// writtenImage() returns it whenever image_ is empty.
constexpr const char* kNoImage = "No firmware image is loaded.";

// The records in which two images of the same layout differ.
int changedRecords(const ChannelImage& layout, const std::vector<std::uint8_t>& a,
                   const std::vector<std::uint8_t>& b) {
  // Images of different sizes count as wholly changed: every slot of the layout is reported, so no
  // slot offset is applied to a vector it may not fit.
  if (a.size() != b.size()) return layout.slotCount();
  int changed = 0;
  for (int slot = 0; slot < layout.slotCount(); ++slot) {
    const auto from = a.begin() + layout.slotOffset(slot);
    // Compares the kChannelRecordSize bytes at the slot's offset in both images; each differing
    // slot adds one, e.g. two edited slots give 2 however many bytes changed inside them.
    changed += !std::equal(from, from + kChannelRecordSize, b.begin() + layout.slotOffset(slot));
  }
  return changed;
}

// What a channel is matched by when another list gives the order.
struct ChannelKey {
  // Matched together with frequencyKhz in the first pass of applyOrderFrom; the name fields serve
  // the fallback pass and the unmatched report.
  std::uint16_t sid = 0;
  std::uint64_t frequencyKhz = 0;  // 0: its transponder is not known
  std::string name;                // upper case, without the padding
  std::string shown;               // as the list shows it, without the padding
};

// The key of every channel row of a list; none for empty slots.
std::vector<std::optional<ChannelKey>> channelKeys(const ChannelImage& image,
                                                   const std::vector<ListRow>& channels,
                                                   const std::vector<ListRow>& transponders) {
  // Indexed by transponder number 1 to 255 and zero-initialised; index 0 is never written, so a
  // channel whose tpIndex names no listed transponder gets frequency 0, which the matcher treats
  // as unknown.
  std::array<std::uint64_t, 256> frequencies{};
  const std::vector<std::uint8_t>& bytes = image.bytes();
  for (const ListRow& row : transponders) {
    // Masks off kTransponderRowBit and every bit above it, leaving the byte offset of the
    // transponder record in the image.
    const std::uint32_t offset = row.tag & (kTransponderRowBit - 1);
    const int number = transponderNumber(row.text);
    // Skips rows that are not transponder rows, empty rows, numbers outside 1 to 255 and records
    // that would run past the image's end; a later row with the same number overwrites an earlier
    // one.
    if ((row.tag & 0xFF000000u) != kTransponderRowBit || row.tag == kEmptyChannelTag ||
        number < 1 || number > 255 || std::uint64_t{offset} + kTransponderRecordSize > bytes.size())
      continue;
    frequencies[number] = displayedFrequencyKhz(TransponderRecord::decode(
        std::span<const std::uint8_t, kTransponderRecordSize>(&bytes[offset],
                                                              kTransponderRecordSize)));
  }
  std::vector<std::optional<ChannelKey>> keys;
  for (const ListRow& row : channels) {
    const std::optional<ChannelRecord> record = image.recordOf(row);
    // Rows with no channel, or whose record cannot be recovered, get an empty key, so keys[i]
    // always describes channels[i].
    if (!holdsChannel(row.text) || !record) {
      keys.emplace_back();
      continue;
    }
    // The trimmed name is kept twice: upper-cased for matching, and as shown for the list of
    // unmatched channels.
    const std::string_view name = withoutBlanks(channelNameField(row.text));
    keys.push_back(
        ChannelKey{record->sid, frequencies[record->tpIndex], upperCase(name), std::string(name)});
  }
  return keys;
}

// The first row not yet taken whose key matches `wanted` by `same`.
template <class Same>
int findKey(const std::vector<std::optional<ChannelKey>>& keys, const std::vector<bool>& taken,
            const ChannelKey& wanted, Same same) {
  // Scans from the front, so among several matches the earliest untaken row wins.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (!taken[i] && keys[i] && same(*keys[i], wanted)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// linesOnly_ is an image without bytes in the same number mode, so image() has something to return
// before a load or after a failed read.
ChannelDocument::ChannelDocument(NumberMode mode)
    : mode_(mode), linesOnly_({}, mode), writeProblem_(kNoImage) {}

TableLoadReport ChannelDocument::load(const std::string& path) {
  // All per-file state is reset before reading, so a failed read leaves no earlier image, bytes or
  // history attached to the new path.
  heldFile_ = loadedFile_ = path;
  history_.clear();
  position_ = 0;
  cleanPosition_ = 0;
  image_.reset();
  heldBytes_.clear();
  writeProblem_ = kNoImage;
  if (path.empty()) {
    // Nothing was ever read: empty lists and nothing to report.
    editor_.load(ChannelTables{});
    return {};
  }
  ChannelTables tables;
  // A whole read keeps the image for writing back, and heldBytes_ copies its bytes as the baseline
  // that write() counts changed records against.
  Outcome<ChannelImage> read = readChannelImage(path, mode_);
  if (read) {
    image_ = std::move(read).value();
    heldBytes_ = image_->bytes();
    writeProblem_.clear();
    tables = image_->load();
  } else {
    // Listed as far as the reader gets, but nothing can be written back.
    writeProblem_ = read.message();
    tables = loadChannelTables(path, mode_);
  }
  // Taken from tables before they are moved into the editor on the next line.
  TableLoadReport report = tables;
  editor_.load(std::move(tables));
  return report;
}

bool ChannelDocument::note(const std::string& text, const std::vector<ListRow>& before) {
  // Only the channel list is compared with the snapshot, so transponder rows never enter the
  // history.
  ListChange change = listChange(before, editor_.channels.rows);
  if (change.empty()) return false;
  // Drops the undone steps beyond position_; if the clean point lay among them, it can no longer
  // be reached and is forgotten. For example, with 4 steps, position 2 and clean point 3, the
  // clean point is reset and the list counts as unwritten until the next write.
  history_.resize(position_);
  if (cleanPosition_ && *cleanPosition_ > position_) cleanPosition_.reset();
  history_.push_back({text, std::move(change)});
  ++position_;
  return true;
}

std::string ChannelDocument::undoText() const {
  // history_[position_ - 1] is the last step done; redoText reads history_[position_], the first
  // step undone.
  return canUndo() ? history_[position_ - 1].text : std::string();
}

std::string ChannelDocument::redoText() const {
  return canRedo() ? history_[position_].text : std::string();
}

void ChannelDocument::undo() {
  if (!canUndo()) return;
  // The decrement comes first so that position_ indexes the step being reverted; redo applies the
  // step first and then increments, keeping the two symmetric.
  --position_;
  undoChange(editor_.channels, history_[position_].change);
}

void ChannelDocument::redo() {
  if (!canRedo()) return;
  redoChange(editor_.channels, history_[position_].change);
  ++position_;
}

int ChannelDocument::transponderCount() const {
  return quorix::transponderCount(editor_.transponders.rows);
}

std::optional<EditRefusal> ChannelDocument::editCurrentChannel(const ChannelEdit& edit) {
  RowList& list = editor_.channels;
  // Requires exactly one selected row and a focused row, the same condition under which
  // editPanel() fills the panel.
  if (list.selectedCount() != 1 || !list.hasCurrent())
    return EditRefusal{"Channel", "select one channel to edit"};
  // The edit works on a copy, so a refused edit leaves the list untouched.
  ListRow row = list.rows[list.current];
  if (auto refusal = image().edit(row, list.current, edit, transponderCount())) return refusal;
  // An edit that yields identical content adds no history step.
  if (row.sameContent(list.rows[list.current])) return std::nullopt;
  const std::vector<ListRow> before = list.rows;
  row.selected = true;
  list.setRow(list.current, std::move(row));
  note("Edit", before);
  return std::nullopt;
}

std::optional<EditRefusal> ChannelDocument::addChannel() {
  RowList& list = editor_.channels;
  const int transponders = transponderCount();
  if (transponders == 0) return EditRefusal{"TP (index)", "there is no transponder to put it on"};
  // With a focused row, the new channel goes right after it; otherwise it goes to the first row
  // without a channel, or to list size when every row holds one.
  int at = list.hasCurrent() ? list.current + 1 : -1;
  if (at < 0) {
    const auto empty = std::find_if(list.rows.begin(), list.rows.end(),
                                    [](const ListRow& row) { return !holdsChannel(row.text); });
    at = static_cast<int>(empty - list.rows.begin());
  }
  // Starts from a cleared line with the empty-slot tag and fills it through the same edit path as
  // the panel, so the new channel's name, flags and transponder are checked like a typed edit;
  // tpIndex 1 exists because transponders is at least 1 here.
  ListRow row{kEmptySlotTag, std::string(kClearedChannelLine)};
  ChannelEdit fresh;
  fresh.name = "New channel";
  fresh.active = true;
  fresh.tpIndex = 1;
  if (auto refusal = image().edit(row, at, fresh, transponders)) return refusal;
  row.selected = true;

  const std::vector<ListRow> before = list.rows;
  list.deselectAll();
  // With no focus and at inside the list, at is an empty slot and is overwritten in place; a
  // focused row, or no empty slot (at equals size), takes the insert path.
  if (!list.hasCurrent() && at < list.size()) {
    list.setRow(at, std::move(row));  // the first empty slot
  } else {
    list.insertRows(at, {std::move(row)});
    // The table's size is the image's: an empty slot at the end gives way.
    if (list.size() > at + 1 && !holdsChannel(list.rows.back().text))
      list.eraseRows(list.size() - 1, 1);
  }
  // Focus and scroll follow the new row, and note() compares against before, which includes the
  // deselection.
  list.current = at;
  list.scrollTo(at);
  note("Add channel", before);
  return std::nullopt;
}

Outcome<std::vector<std::string>> ChannelDocument::applyOrderFrom(const std::string& path) {
  Outcome<ChannelImage> read = readChannelImage(path, mode_);
  if (!read) return Failure{read.message()};
  const ChannelImage& reference = *read;
  // The reference can read whole yet hold tables with an error; that failure is prefixed with its
  // path.
  const ChannelTables tables = reference.load();
  if (!tables.ok()) return Failure{path + ": " + tables.error};
  std::vector<ListRow> referenceChannels, referenceTransponders;
  // Reference rows are built unselected, so channelKeys sees them in the same form as this list's
  // rows.
  for (const TableRow& row : tables.channels) referenceChannels.push_back(ListRow::of(row, false));
  for (const TableRow& row : tables.transponders)
    referenceTransponders.push_back(ListRow::of(row, false));

  RowList& list = editor_.channels;
  // here is index-aligned with list.rows, and taken marks rows already placed, so each local row
  // is used at most once even when the reference repeats a channel.
  const auto here = channelKeys(image(), list.rows, editor_.transponders.rows);
  std::vector<bool> taken(list.rows.size(), false);
  std::vector<ListRow> ordered;
  std::vector<std::string> unmatched;
  for (const auto& wanted : channelKeys(reference, referenceChannels, referenceTransponders)) {
    if (!wanted) continue;
    // First pass: the same SID on the same transponder frequency. A local key with frequency 0
    // never matches, so channels on unknown transponders are not paired by SID alone.
    int found = findKey(here, taken, *wanted, [](const ChannelKey& a, const ChannelKey& b) {
      return a.sid == b.sid && a.frequencyKhz != 0 && a.frequencyKhz == b.frequencyKhz;
    });
    // Falls back to the upper-cased name; a reference channel with an empty trimmed name skips
    // this pass.
    if (found < 0 && !wanted->name.empty())
      found = findKey(here, taken, *wanted,
                      [](const ChannelKey& a, const ChannelKey& b) { return a.name == b.name; });
    if (found < 0) {
      // The name as shown is converted from the image's 8-bit characters to UTF-8 for the report.
      unmatched.push_back(latin1AsUtf8(wanted->shown));
      continue;
    }
    taken[found] = true;
    ordered.push_back(list.rows[found]);
  }
  // Unmatched local channels follow in their own order, then every row without a key. Each row
  // lands in exactly one of the three passes, so ordered has exactly list.size() rows.
  for (std::size_t i = 0; i < list.rows.size(); ++i)
    if (!taken[i] && here[i]) ordered.push_back(list.rows[i]);
  for (std::size_t i = 0; i < list.rows.size(); ++i)
    if (!here[i]) ordered.push_back(list.rows[i]);

  const std::vector<ListRow> before = list.rows;
  // Whole rows are moved into place by index, so selection flags travel with their rows.
  for (int i = 0; i < list.size(); ++i) list.setRow(i, std::move(ordered[i]));
  note("Apply order", before);
  return unmatched;
}

Outcome<int> ChannelDocument::importChannelsCsv(std::string_view csv) {
  // The importer works against the current rows, image and transponder count; a refusal returns
  // before the list is touched.
  Outcome<ImportedChannels> read =
      quorix::importChannelsCsv(csv, editor_.channels.rows, image(), transponderCount());
  if (!read) return Failure{read.message()};
  const ImportedChannels& imported = *read;
  const std::vector<ListRow> before = editor_.channels.rows;
  // Only the run that changed is put in, with the rows' selection as it was.
  const ListChange change = listChange(before, imported.rows);
  // change.at is the first differing row, and change.before and change.after give the old and new
  // run lengths. For example, at=5 with 2 rows before and 3 after replaces rows 5–6 with imported
  // rows 5–7.
  const auto run = imported.rows.begin() + change.at;
  editor_.channels.replaceRun(change.at, static_cast<int>(change.before.size()),
                              {run, run + static_cast<std::ptrdiff_t>(change.after.size())});
  // When the import changed no row, note() records nothing, but the counts are still returned.
  note("Import CSV", before);
  return imported.changedRows + imported.deletedRows + imported.addedRows;
}

std::string ChannelDocument::channelsCsv() const {
  return quorix::channelsCsv(editor_.channels.rows, image());
}

std::string ChannelDocument::transpondersCsv() const {
  return quorix::transpondersCsv(editor_.transponders.rows, image());
}

Outcome<WrittenImage> ChannelDocument::writtenImage() const {
  // Without a whole image, the stored reason is returned: kNoImage before any load, or the
  // reader's message after a failed read.
  if (!image_) return Failure{writeProblem_};
  return image_->writeBack(editor_.channels.rows);
}

Outcome<WriteReport> ChannelDocument::write(const std::string& path) {
  Outcome<WrittenImage> written = writtenImage();
  if (!written) return Failure{written.message()};
  WrittenImage result = std::move(written).value();
  // The save happens before any member changes, so a failed save leaves heldBytes_, heldFile_ and
  // the clean point as they were.
  if (const IoStatus saved = saveFile(path, result.image); !saved)
    return Failure{"Cannot write " + path + ": " + saved.message()};
  // Records are counted against the bytes last loaded or written, not the first image, so writing
  // the same list twice reports 0 the second time.
  WriteReport report{path, changedRecords(*image_, heldBytes_, result.image),
                     result.emptyRowsLeftOut, result.recountedTransponders};
  heldBytes_ = std::move(result.image);
  heldFile_ = path;
  // Marks the current history point as matching the file just written; undoing or redoing past it
  // makes hasUnwrittenChanges() true again.
  cleanPosition_ = position_;
  return report;
}

}  // namespace quorix
