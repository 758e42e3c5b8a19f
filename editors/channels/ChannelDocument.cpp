#include "ChannelDocument.h"

#include <algorithm>

#include "FileSave.h"
#include "LineFields.h"

namespace quorix {

namespace {

constexpr const char* kNoImage = "No firmware image is loaded.";

// The records in which two images of the same layout differ.
int changedRecords(const ChannelImage& layout, const std::vector<std::uint8_t>& a,
                   const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return layout.slotCount();
  int changed = 0;
  for (int slot = 0; slot < layout.slotCount(); ++slot) {
    const auto from = a.begin() + layout.slotOffset(slot);
    changed += !std::equal(from, from + kChannelRecordSize, b.begin() + layout.slotOffset(slot));
  }
  return changed;
}

}  // namespace

ChannelDocument::ChannelDocument(NumberMode mode)
    : mode_(mode), linesOnly_({}, mode), writeProblem_(kNoImage) {}

TableLoadReport ChannelDocument::load(const std::string& path) {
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
  TableLoadReport report = tables;
  editor_.load(std::move(tables));
  return report;
}

bool ChannelDocument::note(const std::string& text, const std::vector<ListRow>& before) {
  ListChange change = listChange(before, editor_.channels.rows);
  if (change.empty()) return false;
  history_.resize(position_);
  if (cleanPosition_ && *cleanPosition_ > position_) cleanPosition_.reset();
  history_.push_back({text, std::move(change)});
  ++position_;
  return true;
}

std::string ChannelDocument::undoText() const {
  return canUndo() ? history_[position_ - 1].text : std::string();
}

std::string ChannelDocument::redoText() const {
  return canRedo() ? history_[position_].text : std::string();
}

void ChannelDocument::undo() {
  if (!canUndo()) return;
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
  if (list.selectedCount() != 1 || !list.hasCurrent())
    return EditRefusal{"Channel", "select one channel to edit"};
  ListRow row = list.rows[list.current];
  if (auto refusal = image().edit(row, list.current, edit, transponderCount())) return refusal;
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
  int at = list.hasCurrent() ? list.current + 1 : -1;
  if (at < 0) {
    const auto empty = std::find_if(list.rows.begin(), list.rows.end(),
                                    [](const ListRow& row) { return !holdsChannel(row.text); });
    at = static_cast<int>(empty - list.rows.begin());
  }
  ListRow row{kEmptySlotTag, std::string(kClearedChannelLine)};
  ChannelEdit fresh;
  fresh.name = "New channel";
  fresh.active = true;
  fresh.tpIndex = 1;
  if (auto refusal = image().edit(row, at, fresh, transponders)) return refusal;
  row.selected = true;

  const std::vector<ListRow> before = list.rows;
  list.deselectAll();
  if (!list.hasCurrent() && at < list.size()) {
    list.setRow(at, std::move(row));  // the first empty slot
  } else {
    list.insertRows(at, {std::move(row)});
    // The table's size is the image's: an empty slot at the end gives way.
    if (list.size() > at + 1 && !holdsChannel(list.rows.back().text))
      list.eraseRows(list.size() - 1, 1);
  }
  list.current = at;
  list.scrollTo(at);
  note("Add channel", before);
  return std::nullopt;
}

Outcome<int> ChannelDocument::importChannelsCsv(std::string_view csv) {
  Outcome<ImportedChannels> read =
      quorix::importChannelsCsv(csv, editor_.channels.rows, image(), transponderCount());
  if (!read) return Failure{read.message()};
  const ImportedChannels& imported = *read;
  const std::vector<ListRow> before = editor_.channels.rows;
  // Only the run that changed is put in, with the rows' selection as it was.
  const ListChange change = listChange(before, imported.rows);
  const auto run = imported.rows.begin() + change.at;
  editor_.channels.replaceRun(change.at, static_cast<int>(change.before.size()),
                              {run, run + static_cast<std::ptrdiff_t>(change.after.size())});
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
  if (!image_) return Failure{writeProblem_};
  return image_->writeBack(editor_.channels.rows);
}

Outcome<WriteReport> ChannelDocument::write(const std::string& path) {
  Outcome<WrittenImage> written = writtenImage();
  if (!written) return Failure{written.message()};
  WrittenImage result = std::move(written).value();
  if (const IoStatus saved = saveFile(path, result.image); !saved)
    return Failure{"Cannot write " + path + ": " + saved.message()};
  WriteReport report{path, changedRecords(*image_, heldBytes_, result.image),
                     result.emptyRowsLeftOut, result.recountedTransponders};
  heldBytes_ = std::move(result.image);
  heldFile_ = path;
  cleanPosition_ = position_;
  return report;
}

}  // namespace quorix
