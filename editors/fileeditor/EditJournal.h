// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "FastCopy.h"
#include "JournalFile.h"
#include "MemoryByteSource.h"
#include "Outcome.h"

namespace quorix {

// What the technician decides about the undo journal.
struct JournalSettings {
  // The most bytes of old content the journal keeps; older steps are given
  // up to stay within it, and a change larger than it cannot be undone.
  std::uint64_t limit = 1ull << 30;
  // Saving empties the journal (the saved file is the new starting point).
  bool clearOnSave = false;
};

// Sets the working copy's length; the journal shortens it again when it
// undoes a change that had lengthened it.
using ResizeWorkingCopy = std::function<IoStatus(std::uint64_t size)>;

// The undo and redo steps of the working copy. Each step keeps one version
// of the bytes it changed: the old ones while it can be undone, the new
// ones once it has been. Undo and redo swap that version with what the
// working copy holds, block by block, so a step of any size moves through a
// fixed amount of memory. Small versions stay in memory; large ones go to
// a journal file beside the working copy, so a fill over a gigabyte is
// undone without holding a gigabyte.
//
// A change is journaled in two calls around it: begin() keeps the old bytes
// of the range it is about to write, commit() says how much it wrote. Typed
// bytes come one at a time through typed().
class EditJournal {
public:
  // Old bytes up to this size stay in memory...
  static constexpr std::uint64_t kInMemoryStep = 64u << 10;
  // ...as long as all of them together stay under this.
  static constexpr std::uint64_t kMemoryBudget = 16u << 20;
  // What a step costs besides its bytes, for the limit.
  static constexpr std::uint64_t kStepOverhead = 64;

  // Large old bytes go to a file in `folder`, made when first needed.
  explicit EditJournal(std::string folder, JournalSettings settings = {});

  const JournalSettings& settings() const { return settings_; }
  // A lower limit gives up the oldest steps at once.
  void setSettings(JournalSettings settings);
  // Whether a change of `length` bytes can be journaled within the limit.
  bool fits(std::uint64_t length) const { return length + kStepOverhead <= settings_.limit; }

  // --- recording ---
  // Keeps the bytes of `working` from `offset` for `length` bytes before a
  // change named `what` writes them. Refused when they cannot be kept (the
  // disk is full, the run was cancelled): the change must not go ahead.
  Outcome<> begin(std::string what, ByteSource& working, std::uint64_t offset, std::uint64_t length,
                  const LongRun& run = {});
  // The change begun last wrote `written` bytes from its offset (0: it
  // changed nothing and leaves no step). Returns how many of the oldest
  // steps were given up to stay within the limit.
  std::size_t commit(ByteSource& working, std::uint64_t written);
  // Writes `bytes` at `offset` as one step (a paste, a value typed in the
  // inspector).
  Outcome<> write(std::string what, ByteSource& working, std::uint64_t offset,
                  const std::vector<std::uint8_t>& bytes);
  // A byte typed at `offset`. The second digit of a byte continues the step
  // of the first (`sameStep`), so one undo puts back the whole byte.
  void typed(std::uint64_t offset, std::uint8_t old, std::uint8_t now, bool sameStep);
  // A change that was not journaled: the steps before it no longer fit the
  // working copy, so all of them go.
  void clear();

  // --- undoing ---
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  // "Fill", "Typing", ... of the step undo (redo) would take back (do again).
  std::string undoName() const { return canUndo() ? undo_.back().what : std::string(); }
  std::string redoName() const { return canRedo() ? redo_.back().what : std::string(); }
  // How many bytes the next undo (redo) moves: a large one runs beside the window.
  std::uint64_t undoLength() const { return canUndo() ? undo_.back().length : 0; }
  std::uint64_t redoLength() const { return canRedo() ? redo_.back().length : 0; }
  std::size_t undoSteps() const { return undo_.size(); }
  std::size_t redoSteps() const { return redo_.size(); }
  // Bytes held for all steps, overhead included: what the limit is held to.
  std::uint64_t heldBytes() const { return held_; }

  // Takes the last change back; the result is the file offset where it
  // began. A failure halfway leaves the range part old, part new: it says
  // so, and the journal is emptied, since its steps no longer fit.
  Outcome<std::uint64_t> undo(ByteSource& working, const ResizeWorkingCopy& resize);
  Outcome<std::uint64_t> redo(ByteSource& working, const ResizeWorkingCopy& resize);

private:
  struct Step {
    std::string what;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;      // bytes of the working copy the step changed
    std::uint64_t sizeBefore = 0;  // the working copy's length before and after it
    std::uint64_t sizeAfter = 0;
    bool typed = false;
    bool inFile = false;
    std::uint64_t fileOffset = 0;  // where its bytes lie in the journal file
    std::uint64_t fileSpace = 0;   // bytes taken there
    MemoryByteSource memory;       // or its bytes here
  };

  Outcome<std::uint64_t> takeStep(std::deque<Step>& from, std::deque<Step>& to, ByteSource& working,
                                  const ResizeWorkingCopy& resize, bool undoing);
  Outcome<std::uint64_t> swap(Step& step, ByteSource& working, const ResizeWorkingCopy& resize,
                              bool undoing);
  void dropPending();
  void push(Step step);
  void release(Step& step);
  void releaseAll(std::deque<Step>& steps);
  std::size_t keepWithinLimit();
  std::uint64_t cost(const Step& step) const { return step.length + kStepOverhead; }

  std::string folder_;
  JournalSettings settings_;
  JournalFile file_;
  std::uint64_t fileEnd_ = 0;
  std::uint64_t memoryHeld_ = 0;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  std::optional<Step> pending_;
  std::uint64_t held_ = 0;
};

}  // namespace quorix
