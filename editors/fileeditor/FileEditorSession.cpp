// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileEditorSession.h"

#include <filesystem>

#include "ClipboardText.h"
#include "EditorTexts.h"
#include "HexText.h"
#include "RangeTools.h"

namespace quorix {

// Gives the folder of the path, or "." for a bare name such as "work.bin". The journal file is
// made there, beside the working copy.
std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// A snapshot of the workspace. The working size is asked for only when the workspace is open and
// is 0 otherwise.
WorkspaceView::WorkspaceView(Workspace& workspace)
    : open_(workspace.isOpen()),
      sourceName_(workspace.sourceName()),
      editedName_(workspace.editedName()),
      workingCopyName_(workspace.workingCopyName()),
      baseAddress_(workspace.baseAddress()),
      scrollRange_(workspace.scrollRange()),
      workingSize_(workspace.isOpen() ? workspace.workingSize() : 0),
      changedSinceSaved_(workspace.changedSinceSaved()),
      history_(workspace.history()) {}

FileEditorSession::FileEditorSession(std::string workingCopyName)
    : workspace_(workingCopyName), page_(workspace_), journal_(folderOf(workingCopyName)) {
  // Each byte typed on the page goes to the journal as a step, and the page asks reachable()
  // before it touches the workspace. Both lambdas hold `this`, so they rely on the session
  // outliving its page.
  page_.setTypingRecorder([this](std::uint64_t offset, std::uint8_t old, std::uint8_t now,
                                 bool sameStep) { journal_.typed(offset, old, now, sameStep); });
  page_.setReachCheck([this] { return static_cast<bool>(reachable()); });
}

FileEditorSession::~FileEditorSession() {
  // Setting the cancel flag makes a running work see cancelled() through its LongRun and end, so
  // the join does not wait for a whole operation.
  cancel_ = true;
  finishWork();
}

bool FileEditorSession::startWork(std::function<void(const LongRun&)> work,
                                  std::function<void()> ended) {
  // Refuses while a worker runs. busy_ stays set after the work ends until finishWork() joins, so
  // finishWork() must come before the next start. Assigning a new thread over a joinable one
  // terminates the program.
  if (busy_.load()) return false;
  // The typing on the page goes to the working copy while this thread still
  // owns it; from here on the page only shows what it holds.
  page_.writeBack();
  // The snapshots are taken before busy_ is set. From then on, view() and journalSettings() on the
  // owner's thread return them instead of reading the workspace.
  viewAtStart_ = WorkspaceView(workspace_);
  settingsAtStart_ = journal_.settings();
  // Only one caller turns busy_ from false to true, so two starters that both passed the first
  // check cannot both start a worker.
  if (busy_.exchange(true)) return false;
  cancel_ = false;
  progressDone_ = 0;
  progressTotal_ = 0;
  worker_ = std::thread([this, work = std::move(work), ended = std::move(ended)] {
    // The worker records its own id first, so reachable() lets the work itself through. `ended`
    // runs on the worker thread after the work returns.
    workerId_ = std::this_thread::get_id();
    LongRun run;
    run.cancel = &cancel_;
    run.progress = [this](std::uint64_t done, std::uint64_t total) {
      progressDone_ = done;
      progressTotal_ = total;
    };
    work(run);
    if (ended) ended();
  });
  return true;
}

// Joins before clearing the id and busy_, so the workspace is not handed back while the worker
// still runs.
void FileEditorSession::finishWork() {
  if (worker_.joinable()) worker_.join();
  workerId_ = std::thread::id();
  busy_ = false;
}

Outcome<> FileEditorSession::reachable() const {
  // Only calls from a thread other than the worker are refused while it is busy; the worker
  // reaches everything.
  if (busy_.load() && workerId_.load() != std::this_thread::get_id())
    return Failure{editor_text::kBusy};
  return succeeded();
}

WorkspaceView FileEditorSession::view() const {
  // While the worker owns the workspace, the snapshot from startWork() is shown.
  if (!reachable()) return viewAtStart_;
  // Reading the size asks the working copy's file, hence the cast: the
  // session's own state does not change.
  return WorkspaceView(const_cast<Workspace&>(workspace_));
}

Outcome<> FileEditorSession::setSourceName(const std::string& name) {
  // Each plain setter is refused with kBusy while the worker owns the workspace; otherwise it
  // passes straight to the workspace.
  if (Outcome<> here = reachable(); !here) return here;
  workspace_.setSourceName(name);
  return succeeded();
}

Outcome<> FileEditorSession::setEditedName(const std::string& name) {
  if (Outcome<> here = reachable(); !here) return here;
  workspace_.setEditedName(name);
  return succeeded();
}

Outcome<> FileEditorSession::setBaseAddress(std::uint32_t address) {
  if (Outcome<> here = reachable(); !here) return here;
  workspace_.setBaseAddress(address);
  return succeeded();
}

Outcome<> FileEditorSession::clearHistory() {
  if (Outcome<> here = reachable(); !here) return here;
  workspace_.clearHistory();
  return succeeded();
}

Outcome<> FileEditorSession::deleteHistoryLine(std::size_t index) {
  if (Outcome<> here = reachable(); !here) return here;
  workspace_.deleteHistoryLine(index);
  return succeeded();
}

Outcome<ScanResult> FileEditorSession::findAll(
    const std::vector<std::uint8_t>& pattern,
    const std::function<void(std::uint64_t offset, std::string_view context)>& onMatch,
    const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  // A closed workspace gives an empty scan here, while firstByteOtherThan and integrityCheck
  // refuse with kNoWorkspace.
  if (!workspace_.isOpen()) return ScanResult{};
  return quorix::findAll(workspace_.workingCopy(), pattern, onMatch, run);
}

Outcome<std::optional<std::uint64_t>> FileEditorSession::firstByteOtherThan(std::uint64_t start,
                                                                            std::uint8_t value,
                                                                            const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  if (!workspace_.isOpen()) return Failure{editor_text::kNoWorkspace};
  return firstDifference(workspace_.workingCopy(), start, value, run);
}

Outcome<IntegrityResult> FileEditorSession::integrityCheck(std::uint64_t start, std::uint64_t end,
                                                           const DifferenceSink& onDifference,
                                                           const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  if (!workspace_.isOpen()) return Failure{editor_text::kNoWorkspace};
  return compareFiles(workspace_.reference(), workspace_.workingCopy(), start, end, onDifference,
                      run);
}

Outcome<> FileEditorSession::open(const std::string& name, const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return here;
  Outcome<> opened = workspace_.open(name, run);
  // A failed open may have closed the old workspace as well.
  if (opened || !workspace_.isOpen()) journal_.clear();
  return opened;
}

Outcome<> FileEditorSession::save(const std::string& target, PieceRange piece, const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return here;
  Outcome<> saved = workspace_.save(target, piece, run);
  // Even with clearOnSave set, the journal is emptied only when the save left no unsaved changes.
  if (saved && journal_.settings().clearOnSave && !workspace_.changedSinceSaved()) journal_.clear();
  return saved;
}

Outcome<StreamResult> FileEditorSession::journaled(const std::string& what, std::uint64_t start,
                                                   std::uint64_t count, Journaling journaling,
                                                   const LongRun& run,
                                                   const std::function<StreamResult()>& change) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  if (!workspace_.isOpen()) return Failure{editor_text::kNoWorkspace};
  FileByteSource& working = workspace_.workingCopy();
  // Skip clears the journal before the change, since the old steps would no longer fit. Otherwise
  // begin() keeps the old bytes, and its refusal returns before change() runs, so nothing is
  // written.
  if (journaling == Journaling::Skip) {
    journal_.clear();
  } else if (Outcome<> kept = journal_.begin(what, working, start, count, run); !kept) {
    return Failure{kept.message()};
  }
  const StreamResult result = change();
  // commit() runs only for Keep and gets the bytes actually written, so a cancelled or failed
  // change is journaled just as far as it got. Such a failure comes back inside
  // StreamResult.status, not as a refusal.
  if (journaling == Journaling::Keep) journal_.commit(working, result.count);
  if (result.count > 0) workspace_.markChanged();
  return result;
}

Outcome<StreamResult> FileEditorSession::fill(std::uint64_t start, std::uint64_t count,
                                              std::uint8_t value, Journaling journaling,
                                              const LongRun& run) {
  // The lambda captures by reference and runs inside journaled() before this call returns.
  return journaled("Fill", start, count, journaling, run,
                   [&] { return fillBytes(workspace_.workingCopy(), start, count, value, run); });
}

Outcome<StreamResult> FileEditorSession::reload(std::uint64_t start, std::uint64_t count,
                                                Journaling journaling, const LongRun& run) {
  return journaled("Reload", start, count, journaling, run, [&] {
    // Copies the reference file's bytes back over the same range of the working copy.
    return streamBytes(workspace_.reference(), start, workspace_.workingCopy(), start, count, run);
  });
}

Outcome<> FileEditorSession::loadPiece(const std::string& name, PieceRange piece,
                                       Journaling journaling, const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return here;
  if (journaling == Journaling::Skip) journal_.clear();
  // The workspace journals the load itself when given the journal; for any setting other than Keep
  // it gets none.
  return workspace_.loadPiece(name, piece, run,
                              journaling == Journaling::Keep ? &journal_ : nullptr);
}

Outcome<> FileEditorSession::writeBytes(const std::string& what, std::uint64_t offset,
                                        const std::vector<std::uint8_t>& bytes, bool mayLengthen) {
  if (Outcome<> here = reachable(); !here) return here;
  if (!workspace_.isOpen()) return Failure{editor_text::kNoWorkspace};
  const std::uint64_t size = workspace_.workingSize();
  // Example: with a size of 0x100, 32 bytes at 0xF0 would end at 0x110 and are refused. With
  // mayLengthen the write may grow the file.
  if (!mayLengthen && offset + bytes.size() > size)
    return Failure{what + " of " + byteCountText(bytes.size()) + " at file offset " + hex8(offset) +
                   " would run past the end of the working copy (" + byteCountText(size) +
                   "); nothing was written."};
  // Pending typing reaches the working copy first, so the journal keeps the current old bytes and
  // the typing does not later overwrite the write.
  page_.writeBack();
  Outcome<> written = journal_.write(what, workspace_.workingCopy(), offset, bytes);
  // The workspace is marked changed even when the write fails, since part of it may have been
  // written. The page is then refreshed to show the new bytes.
  workspace_.markChanged();
  page_.refresh();
  return written;
}

Outcome<std::vector<std::uint8_t>> FileEditorSession::copySelection() {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  if (!workspace_.isOpen()) return Failure{editor_text::kNoWorkspace};
  const HexPage::ByteRange range = page_.selection();
  // The limit is checked before the buffer is made, so an oversized selection allocates nothing.
  if (range.count > kClipboardLimit) return Failure{clipboardLimitText(range.count)};
  page_.writeBack();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(range.count));
  const Transfer got = workspace_.workingCopy().readAt(range.first, bytes.data(), bytes.size());
  if (got.end == TransferEnd::Failed)
    return Failure{"Reading the selection failed: " + got.describe(bytes.size())};
  bytes.resize(got.count);  // a selection reaching past the end copies what is there
  if (bytes.empty()) return Failure{"The selection lies past the end of the working copy."};
  return bytes;
}

Outcome<> FileEditorSession::paste(const std::vector<std::uint8_t>& bytes, PastePlace place) {
  if (Outcome<> here = reachable(); !here) return here;
  if (bytes.size() > kClipboardLimit) return Failure{clipboardLimitText(bytes.size())};
  // AtEnd appends at the current size with lengthening allowed; a paste at the cursor must fit
  // inside the file.
  if (place == PastePlace::AtEnd) return writeBytes("Paste", workspace_.workingSize(), bytes, true);
  return writeBytes("Paste", page_.cursorFileOffset(), bytes);
}

Outcome<> FileEditorSession::openCompared(const std::string& name) {
  if (Outcome<> here = reachable(); !here) return here;
  auto compared = std::make_unique<Workspace>(std::string());
  // The file is opened into a new workspace first, and only a successful open replaces the
  // compared file, so a failed open keeps the old one.
  if (Outcome<> opened = compared->openForViewing(name); !opened) return opened;
  compared_ = std::move(compared);
  comparedPage_ = std::make_unique<HexPage>(*compared_);
  // The worker's difference steps read the compared file as well.
  comparedPage_->setReachCheck([this] { return static_cast<bool>(reachable()); });
  comparedPage_->showBeside(&page_);
  comparedPage_->refresh();  // its buffers hold FF until first read
  followWithCompared();
  return succeeded();
}

Outcome<> FileEditorSession::closeCompared() {
  if (Outcome<> here = reachable(); !here) return here;
  // The page is dropped before the workspace it shows.
  comparedPage_.reset();
  compared_.reset();
  return succeeded();
}

const std::string& FileEditorSession::comparedName() const {
  // The static empty string keeps the returned reference valid when no file is compared.
  static const std::string none;
  return compared_ ? compared_->sourceName() : none;
}

void FileEditorSession::followWithCompared() {
  // While the worker compares, the compared file is the worker's as well.
  if (!comparedPage_ || !reachable()) return;
  // The compared file takes the main base address, so both pages show the same addresses.
  compared_->setBaseAddress(workspace_.baseAddress());
  comparedPage_->follow(page_);
}

Outcome<std::optional<std::uint64_t>> FileEditorSession::nextDifference(std::uint64_t from,
                                                                        const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  // Without a compared file, stepping is refused, while countDifferences returns a zero count.
  if (!compared_ || !workspace_.isOpen()) return Failure{"There is no file to compare with."};
  return quorix::nextDifference(workspace_.workingCopy(), compared_->workingCopy(), from, run);
}

Outcome<std::optional<std::uint64_t>> FileEditorSession::previousDifference(std::uint64_t before,
                                                                            const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  if (!compared_ || !workspace_.isOpen()) return Failure{"There is no file to compare with."};
  return quorix::previousDifference(workspace_.workingCopy(), compared_->workingCopy(), before,
                                    run);
}

Outcome<DifferenceCount> FileEditorSession::countDifferences(const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  if (!compared_ || !workspace_.isOpen()) return DifferenceCount{};
  return quorix::countDifferences(workspace_.workingCopy(), compared_->workingCopy(), run);
}

Outcome<std::uint64_t> FileEditorSession::undo() {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  // Typed bytes still on the page reach the working copy before the journal swaps bytes, so the
  // step does not move stale data.
  writeBackUnlessWorking();
  return afterStep(journal_.undo(workspace_.workingCopy(), [this](std::uint64_t size) {
    return workspace_.resizeWorkingCopy(size);
  }));
}

Outcome<std::uint64_t> FileEditorSession::redo() {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  writeBackUnlessWorking();
  return afterStep(journal_.redo(workspace_.workingCopy(), [this](std::uint64_t size) {
    return workspace_.resizeWorkingCopy(size);
  }));
}

Outcome<FileEditorSession::UndoState> FileEditorSession::undoState() const {
  // Refused while busy, since the journal belongs to the worker then.
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  UndoState state;
  state.canUndo = journal_.canUndo();
  state.canRedo = journal_.canRedo();
  state.undoName = journal_.undoName();
  state.redoName = journal_.redoName();
  state.undoLength = journal_.undoLength();
  state.redoLength = journal_.redoLength();
  return state;
}

JournalSettings FileEditorSession::journalSettings() const {
  // While the worker runs, the settings from startWork() are returned.
  if (!reachable()) return settingsAtStart_;
  return journal_.settings();
}

Outcome<> FileEditorSession::setJournalSettings(const JournalSettings& settings) {
  if (Outcome<> here = reachable(); !here) return here;
  journal_.setSettings(settings);
  return succeeded();
}

Outcome<> FileEditorSession::dropUndoSteps() {
  if (Outcome<> here = reachable(); !here) return here;
  // Throws away all undo and redo steps without touching the working copy.
  journal_.clear();
  return succeeded();
}

void FileEditorSession::writeBackUnlessWorking() {
  // On the worker, startWork() has written the page back already and the
  // page is the owner's to touch.
  if (!busy_.load()) page_.writeBack();
}

Outcome<std::uint64_t> FileEditorSession::afterStep(Outcome<std::uint64_t> step) {
  // Even a step that failed halfway may have changed bytes.
  workspace_.markChanged();
  return step;
}

}  // namespace quorix
