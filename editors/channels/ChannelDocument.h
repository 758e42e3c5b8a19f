// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChannelCsv.h"
#include "ChannelEdit.h"
#include "ChannelEditor.h"
#include "ChannelWriteBack.h"
#include "ListChange.h"
#include "Outcome.h"

namespace quorix {

// What a write of the document reports.
struct WriteReport {
  std::string path;
  int changedRecords = 0;    // channel records that differ from what the file held
  int emptyRowsLeftOut = 0;  // empty rows past the table's end, not written
  int recountedTransponders = 0;  // channel counts that followed moved channels
};

// One firmware image's channel list as an editor holds it, with no window:
// the image read whole (so the list can be written back into it), the
// editor core with both lists, the file it holds (the one loaded, or the
// last one written) and the history of the channel list's changes, with the
// point at which it last matched a file on disk. A window maps its widgets
// onto this; a script or a test can edit a list with it alone.
class ChannelDocument {
public:
  explicit ChannelDocument(NumberMode mode);

  NumberMode mode() const { return mode_; }
  ChannelEditor& editor() { return editor_; }
  const ChannelEditor& editor() const { return editor_; }

  // Reads the tables of `path` into both lists and forgets the history. The
  // report holds the load's warnings and error (the lists keep what was read
  // before an error). An empty path gives empty lists and an empty report.
  TableLoadReport load(const std::string& path);
  // The file the document holds: the one loaded, or the last one written.
  const std::string& heldFile() const { return heldFile_; }
  // The file last loaded from disk; an edited copy is named after it.
  const std::string& loadedFile() const { return loadedFile_; }
  // The image edits and CSV work against: the one loaded, or one without
  // bytes when none could be kept whole (edits then work on the lines alone).
  const ChannelImage& image() const { return image_ ? *image_ : linesOnly_; }
  // Why the list cannot be written back; empty when it can.
  const std::string& writeProblem() const { return writeProblem_; }

  // --- the history of the channel list ---
  // Notes what a command did to the channel list since it stood as `before`
  // (a step named `text`); drops the steps that were undone. False when the
  // command changed no row, and then nothing is noted.
  bool note(const std::string& text, const std::vector<ListRow>& before);
  // The steps done (not undone); one more after each noted step.
  std::size_t stepsDone() const { return position_; }
  bool canUndo() const { return position_ > 0; }
  bool canRedo() const { return position_ < history_.size(); }
  // The name of the step undo or redo would take; empty when there is none.
  std::string undoText() const;
  std::string redoText() const;
  void undo();
  void redo();
  // The list is not what the held file holds (nor what it was loaded as).
  bool hasUnwrittenChanges() const { return !cleanPosition_ || *cleanPosition_ != position_; }

  // --- edits that are more than a list command ---
  // The edit panel's "OK": `edit` applied to the focused channel, which must
  // be the only one selected. Noted as "Edit" when it changed the row.
  std::optional<EditRefusal> editCurrentChannel(const ChannelEdit& edit);
  // "Add channel": a new channel ("New channel", active, on transponder 1)
  // right after the focused row, taking the place of an empty slot at the
  // list's end so that the list still fits its table; with no row focused,
  // in the first empty slot (at the end when there is none). It becomes the
  // only selected row, noted as "Add channel". Refused when the image has no
  // transponder to put it on.
  std::optional<EditRefusal> addChannel();
  // "Apply order from...": the channels here that the image at `path` (a
  // reference list) also holds go first, in its order, the others after
  // them in their own order, empty slots last; noted as "Apply order". A
  // channel is matched by its SID and its transponder's frequency, else by
  // its name. The result names the reference's channels that matched none.
  Outcome<std::vector<std::string>> applyOrderFrom(const std::string& path);
  // A channel CSV read onto the list, noted as "Import CSV"; the number of
  // channels it changed, added or deleted, or why the whole file was refused.
  Outcome<int> importChannelsCsv(std::string_view csv);
  std::string channelsCsv() const;
  std::string transpondersCsv() const;

  // --- writing back ---
  // The image with the list in it, or why the list cannot be written.
  Outcome<WrittenImage> writtenImage() const;
  // Saves the image with the list at `path` (never destroying what stood
  // there on a failure); the document then holds that file and has no
  // unwritten changes. The history stays good: the rows still stand for the
  // records of the image first loaded, so writing them again gives the same
  // bytes.
  Outcome<WriteReport> write(const std::string& path);

private:
  int transponderCount() const;

  NumberMode mode_;
  ChannelEditor editor_;
  std::optional<ChannelImage> image_;
  ChannelImage linesOnly_;
  std::vector<std::uint8_t> heldBytes_;  // what the held file holds, to count changed records
  std::string heldFile_;
  std::string loadedFile_;
  std::string writeProblem_;

  struct Step {
    std::string text;
    ListChange change;
  };
  std::vector<Step> history_;
  std::size_t position_ = 0;  // steps done; the ones behind it were undone
  // Where the history stood when the list matched the held file; none when
  // that point was dropped with the steps undone before a new one.
  std::optional<std::size_t> cleanPosition_ = 0;
};

}  // namespace quorix
