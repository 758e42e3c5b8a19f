// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileEditorSession.h"

#include <filesystem>

#include "ClipboardText.h"
#include "EditorTexts.h"
#include "HexText.h"
#include "RangeTools.h"

namespace quorix {

std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

FileEditorSession::FileEditorSession(std::string workingCopyName)
    : workspace_(workingCopyName), page_(workspace_), journal_(folderOf(workingCopyName)) {
  page_.setTypingRecorder([this](std::uint64_t offset, std::uint8_t old, std::uint8_t now,
                                 bool sameStep) { journal_.typed(offset, old, now, sameStep); });
}

FileEditorSession::~FileEditorSession() {
  cancel_ = true;
  finishWork();
}

bool FileEditorSession::startWork(std::function<void(const LongRun&)> work,
                                  std::function<void()> ended) {
  if (busy_.exchange(true)) return false;
  cancel_ = false;
  progressDone_ = 0;
  progressTotal_ = 0;
  worker_ = std::thread([this, work = std::move(work), ended = std::move(ended)] {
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

void FileEditorSession::finishWork() {
  if (worker_.joinable()) worker_.join();
  workerId_ = std::thread::id();
  busy_ = false;
}

Outcome<> FileEditorSession::reachable() const {
  if (busy_.load() && workerId_.load() != std::this_thread::get_id())
    return Failure{
        "The File Editor is busy with a long operation: wait for it to end or cancel it."};
  return succeeded();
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
  if (journaling == Journaling::Skip) {
    journal_.clear();
  } else if (Outcome<> kept = journal_.begin(what, working, start, count, run); !kept) {
    return Failure{kept.message()};
  }
  const StreamResult result = change();
  if (journaling == Journaling::Keep) journal_.commit(working, result.count);
  if (result.count > 0) workspace_.markChanged();
  return result;
}

Outcome<StreamResult> FileEditorSession::fill(std::uint64_t start, std::uint64_t count,
                                              std::uint8_t value, Journaling journaling,
                                              const LongRun& run) {
  return journaled("Fill", start, count, journaling, run,
                   [&] { return fillBytes(workspace_.workingCopy(), start, count, value, run); });
}

Outcome<StreamResult> FileEditorSession::reload(std::uint64_t start, std::uint64_t count,
                                                Journaling journaling, const LongRun& run) {
  return journaled("Reload", start, count, journaling, run, [&] {
    return streamBytes(workspace_.reference(), start, workspace_.workingCopy(), start, count, run);
  });
}

Outcome<> FileEditorSession::loadPiece(const std::string& name, PieceRange piece,
                                       Journaling journaling, const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return here;
  if (journaling == Journaling::Skip) journal_.clear();
  return workspace_.loadPiece(name, piece, run,
                              journaling == Journaling::Keep ? &journal_ : nullptr);
}

Outcome<> FileEditorSession::writeBytes(const std::string& what, std::uint64_t offset,
                                        const std::vector<std::uint8_t>& bytes, bool mayLengthen) {
  if (Outcome<> here = reachable(); !here) return here;
  if (!workspace_.isOpen()) return Failure{editor_text::kNoWorkspace};
  const std::uint64_t size = workspace_.workingSize();
  if (!mayLengthen && offset + bytes.size() > size)
    return Failure{what + " of " + byteCountText(bytes.size()) + " at file offset " + hex8(offset) +
                   " would run past the end of the working copy (" + byteCountText(size) +
                   "); nothing was written."};
  page_.writeBack();
  Outcome<> written = journal_.write(what, workspace_.workingCopy(), offset, bytes);
  workspace_.markChanged();
  page_.refresh();
  return written;
}

Outcome<std::vector<std::uint8_t>> FileEditorSession::copySelection() {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  if (!workspace_.isOpen()) return Failure{editor_text::kNoWorkspace};
  const HexPage::ByteRange range = page_.selection();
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
  if (bytes.size() > kClipboardLimit) return Failure{clipboardLimitText(bytes.size())};
  if (place == PastePlace::AtEnd) return writeBytes("Paste", workspace_.workingSize(), bytes, true);
  return writeBytes("Paste", page_.cursorFileOffset(), bytes);
}

Outcome<> FileEditorSession::openCompared(const std::string& name) {
  if (Outcome<> here = reachable(); !here) return here;
  auto compared = std::make_unique<Workspace>(std::string());
  if (Outcome<> opened = compared->openForViewing(name); !opened) return opened;
  compared_ = std::move(compared);
  comparedPage_ = std::make_unique<HexPage>(*compared_);
  comparedPage_->showBeside(&page_);
  comparedPage_->refresh();  // its buffers hold FF until first read
  followWithCompared();
  return succeeded();
}

void FileEditorSession::closeCompared() {
  comparedPage_.reset();
  compared_.reset();
}

const std::string& FileEditorSession::comparedName() const {
  static const std::string none;
  return compared_ ? compared_->sourceName() : none;
}

void FileEditorSession::followWithCompared() {
  if (!comparedPage_) return;
  compared_->setBaseAddress(workspace_.baseAddress());
  comparedPage_->follow(page_);
}

Outcome<std::optional<std::uint64_t>> FileEditorSession::nextDifference(std::uint64_t from,
                                                                        const LongRun& run) {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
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

DifferenceCount FileEditorSession::countDifferences(const LongRun& run) {
  if (!compared_ || !workspace_.isOpen()) return {};
  return quorix::countDifferences(workspace_.workingCopy(), compared_->workingCopy(), run);
}

Outcome<std::uint64_t> FileEditorSession::undo() {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  return afterStep(journal_.undo(workspace_.workingCopy(), [this](std::uint64_t size) {
    return workspace_.resizeWorkingCopy(size);
  }));
}

Outcome<std::uint64_t> FileEditorSession::redo() {
  if (Outcome<> here = reachable(); !here) return Failure{here.message()};
  return afterStep(journal_.redo(workspace_.workingCopy(), [this](std::uint64_t size) {
    return workspace_.resizeWorkingCopy(size);
  }));
}

Outcome<std::uint64_t> FileEditorSession::afterStep(Outcome<std::uint64_t> step) {
  // Even a step that failed halfway may have changed bytes.
  workspace_.markChanged();
  return step;
}

}  // namespace quorix
