// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EditJournal.h"
#include "FastCopy.h"
#include "FileCompare.h"
#include "HexPage.h"
#include "Outcome.h"
#include "PatternSearch.h"
#include "RangeTools.h"
#include "Workspace.h"

namespace quorix {

// Whether a change keeps its old bytes for undo. A change larger than the
// journal's limit can only run without, once the technician has agreed to
// lose the undo steps.
enum class Journaling { Keep, Skip };

// What the window shows of the workspace: the plain facts, copied, so that
// reading them never reaches the workspace itself.
class WorkspaceView {
public:
  WorkspaceView() = default;
  explicit WorkspaceView(Workspace& workspace);
  bool isOpen() const { return open_; }
  const std::string& sourceName() const { return sourceName_; }
  const std::string& editedName() const { return editedName_; }
  const std::string& workingCopyName() const { return workingCopyName_; }
  std::uint32_t baseAddress() const { return baseAddress_; }
  std::uint32_t scrollRange() const { return scrollRange_; }
  std::uint64_t workingSize() const { return workingSize_; }
  bool changedSinceSaved() const { return changedSinceSaved_; }
  const std::vector<std::string>& history() const { return history_; }

private:
  bool open_ = false;
  std::string sourceName_;
  std::string editedName_;
  std::string workingCopyName_;
  std::uint32_t baseAddress_ = 0;
  std::uint32_t scrollRange_ = 0;
  std::uint64_t workingSize_ = 0;
  bool changedSinceSaved_ = false;
  std::vector<std::string> history_;
};

// One File Editor's workspace, its shown page and its undo journal, and
// every change of the working copy made so that it can be undone: the
// window shows this and turns the user's actions into its calls.
//
// Long operations run on the session's own worker thread. From startWork()
// to finishWork() the working copy is the worker's: the session's changes
// and reads called from any other thread are refused, so a control the
// window forgot to turn off cannot reach it. The workspace itself is never
// handed out: the window sees it through view(), which while the worker
// runs is the copy taken when it started.
class FileEditorSession {
public:
  explicit FileEditorSession(std::string workingCopyName);
  ~FileEditorSession();
  FileEditorSession(const FileEditorSession&) = delete;
  FileEditorSession& operator=(const FileEditorSession&) = delete;

  // The workspace's facts: read now when the caller may reach it, else as
  // they were when the worker started.
  WorkspaceView view() const;
  HexPage& page() { return page_; }
  // For reading back in tests; the window goes through the calls below.
  const EditJournal& journal() const { return journal_; }

  // Opens `name` as a new workspace; the steps of the old one go.
  Outcome<> open(const std::string& name, const LongRun& run = {});
  // Saves as Workspace::save; a full save empties the journal when the
  // settings say so.
  Outcome<> save(const std::string& target, PieceRange piece, const LongRun& run = {});

  // The workspace's plain settings; refused while the worker runs.
  Outcome<> setSourceName(const std::string& name);
  Outcome<> setEditedName(const std::string& name);
  Outcome<> setBaseAddress(std::uint32_t address);
  Outcome<> clearHistory();
  Outcome<> deleteHistoryLine(std::size_t index);

  // --- scans (run on the worker) ---
  // Every match of `pattern` in the working copy, as findAll; nothing
  // found without a workspace.
  Outcome<ScanResult> findAll(
      const std::vector<std::uint8_t>& pattern,
      const std::function<void(std::uint64_t offset, std::string_view context)>& onMatch,
      const LongRun& run = {});
  // The first offset from `start` whose byte is not `value`, as firstDifference.
  Outcome<std::optional<std::uint64_t>> firstByteOtherThan(std::uint64_t start, std::uint8_t value,
                                                           const LongRun& run = {});
  // The integrity check of the working copy against the opened file, as compareFiles.
  Outcome<IntegrityResult> integrityCheck(std::uint64_t start, std::uint64_t end,
                                          const DifferenceSink& onDifference,
                                          const LongRun& run = {});

  // --- changes ---
  // The caller refreshes the page after any of these (they may run on the
  // worker thread; the page belongs to the window's). startWork() has
  // written the page's typing back before the worker began.
  // `count` bytes of `value` from file offset `start`. Refused (nothing
  // written) when the journal cannot keep the old bytes.
  Outcome<StreamResult> fill(std::uint64_t start, std::uint64_t count, std::uint8_t value,
                             Journaling journaling, const LongRun& run = {});
  // The same range copied back from the reference file.
  Outcome<StreamResult> reload(std::uint64_t start, std::uint64_t count, Journaling journaling,
                               const LongRun& run = {});
  Outcome<> loadPiece(const std::string& name, PieceRange piece, Journaling journaling,
                      const LongRun& run = {});
  // `bytes` over the working copy from `offset` (a paste, a typed value);
  // short, so it writes back and refreshes the page itself. Bytes that
  // would run past the working copy's end are refused unless `mayLengthen`.
  Outcome<> writeBytes(const std::string& what, std::uint64_t offset,
                       const std::vector<std::uint8_t>& bytes, bool mayLengthen = false);

  // --- clipboard ---
  // The bytes of the page's selection (typing included), for copying.
  // Refused beyond the clipboard's limit.
  Outcome<std::vector<std::uint8_t>> copySelection();
  // `bytes` over the working copy at the cursor (its length stays: what
  // would run past the end is refused), or appended after its end.
  enum class PastePlace { AtCursor, AtEnd };
  Outcome<> paste(const std::vector<std::uint8_t>& bytes, PastePlace place);

  // --- a file compared side by side ---
  // Opens `name` beside the workspace (read-only); a second call replaces it.
  Outcome<> openCompared(const std::string& name);
  Outcome<> closeCompared();
  // The compared file's page, or nothing when none is open.
  HexPage* comparedPage() { return comparedPage_.get(); }
  const std::string& comparedName() const;
  // The compared page follows the workspace's page and cursor (not while
  // the worker runs).
  void followWithCompared();
  // The next (previous) offset after (before) `from` where the working copy
  // and the compared file differ; these may run on the worker thread.
  Outcome<std::optional<std::uint64_t>> nextDifference(std::uint64_t from, const LongRun& run = {});
  Outcome<std::optional<std::uint64_t>> previousDifference(std::uint64_t before,
                                                           const LongRun& run = {});
  // Nothing to count without a compared file; refused while the worker runs.
  Outcome<DifferenceCount> countDifferences(const LongRun& run = {});

  // --- the worker ---
  // Writes the page's typing back, then runs `work` on the worker thread;
  // `ended` is called there when it is done, and the owner then calls
  // finishWork() on its own thread. False (nothing started) while another
  // work runs.
  bool startWork(std::function<void(const LongRun&)> work, std::function<void()> ended);
  // Waits for the worker to end and lets the session go back to its owner.
  void finishWork();
  bool busy() const { return busy_.load(); }
  void cancelWork() { cancel_ = true; }
  std::uint64_t progressDone() const { return progressDone_.load(); }
  std::uint64_t progressTotal() const { return progressTotal_.load(); }

  // --- undo ---
  // What the undo and redo buttons offer; refused while the worker runs.
  struct UndoState {
    bool canUndo = false, canRedo = false;
    std::string undoName, redoName;
    std::uint64_t undoLength = 0, redoLength = 0;
  };
  Outcome<UndoState> undoState() const;
  // The journal's settings (while the worker runs, as they were when it
  // started); changing them, or dropping every step, is refused meanwhile.
  JournalSettings journalSettings() const;
  Outcome<> setJournalSettings(const JournalSettings& settings);
  Outcome<> dropUndoSteps();
  // Whether a change of `length` bytes keeps its undo step.
  bool journalFits(std::uint64_t length) const {
    return journalSettings().limit >= length + EditJournal::kStepOverhead;
  }
  // Writes the page's typing back, then takes the last change back (does it
  // again); the result is the file offset the step began at.
  Outcome<std::uint64_t> undo();
  Outcome<std::uint64_t> redo();

private:
  Outcome<StreamResult> journaled(const std::string& what, std::uint64_t start, std::uint64_t count,
                                  Journaling journaling, const LongRun& run,
                                  const std::function<StreamResult()>& change);
  Outcome<std::uint64_t> afterStep(Outcome<std::uint64_t> step);
  void writeBackUnlessWorking();
  // Refused when the worker owns the working copy and the caller is not it.
  Outcome<> reachable() const;

  Workspace workspace_;
  WorkspaceView viewAtStart_;        // what view() shows while the worker runs
  JournalSettings settingsAtStart_;  // what journalSettings() shows then
  HexPage page_;
  EditJournal journal_;
  std::unique_ptr<Workspace> compared_;
  std::unique_ptr<HexPage> comparedPage_;

  std::thread worker_;
  std::atomic<bool> busy_{false};
  std::atomic<std::thread::id> workerId_{};
  std::atomic<bool> cancel_{false};
  std::atomic<std::uint64_t> progressDone_{0};
  std::atomic<std::uint64_t> progressTotal_{0};
};

// The folder a file lies in ("." for a bare name).
std::string folderOf(const std::string& path);

}  // namespace quorix
