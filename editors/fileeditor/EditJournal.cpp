// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditJournal.h"

#include <algorithm>
#include <memory>

namespace quorix {

namespace {

std::string ioText(const IoStatus& status) { return status.message(); }

}  // namespace

EditJournal::EditJournal(std::string folder, JournalSettings settings)
    : folder_(std::move(folder)), settings_(settings) {}

void EditJournal::setSettings(JournalSettings settings) {
  settings_ = settings;
  keepWithinLimit();
}

Outcome<> EditJournal::begin(std::string what, ByteSource& working, std::uint64_t offset,
                             std::uint64_t length, const LongRun& run) {
  dropPending();
  Step step;
  step.what = std::move(what);
  step.offset = offset;
  step.length = length;
  step.sizeBefore = working.size().value_or(0);
  // Only the bytes the working copy has now can be kept; the rest of the
  // range is new, and undoing shortens the copy to where it ended.
  const std::uint64_t present =
      step.sizeBefore > offset ? std::min(length, step.sizeBefore - offset) : 0;
  const bool inMemory = length <= kInMemoryStep && memoryHeld_ + length <= kMemoryBudget;
  if (inMemory) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), 0);
    const Transfer got = working.readAt(offset, bytes.data(), static_cast<std::size_t>(present));
    if (got.end == TransferEnd::Failed)
      return Failure{"The bytes to be changed could not be read for undo: " +
                     IoStatus::failure(got.systemError).message() + ". Nothing was changed."};
    step.memory = MemoryByteSource(std::move(bytes));
  } else {
    if (IoStatus s = file_.openIn(folder_); !s)
      return Failure{"The undo journal cannot be created in " + folder_ + ": " + ioText(s) +
                     ". Nothing was changed."};
    step.inFile = true;
    step.fileOffset = fileEnd_;
    step.fileSpace = length;
    const StreamResult kept = streamBytes(working, offset, file_, step.fileOffset, present, run);
    if (!kept.status || kept.cancelled) {
      file_.release(step.fileOffset, length);
      if (kept.cancelled) return Failure{"Cancelled before anything was changed."};
      return Failure{"The undo journal could not keep the old bytes: " + ioText(kept.status) +
                     ". Nothing was changed."};
    }
    fileEnd_ += length;
  }
  pending_ = std::move(step);
  return succeeded();
}

std::size_t EditJournal::commit(ByteSource& working, std::uint64_t written) {
  if (!pending_) return 0;
  Step step = std::move(*pending_);
  pending_.reset();
  if (written == 0) {
    release(step);
    return 0;
  }
  step.length = std::min(step.length, written);
  step.sizeAfter = working.size().value_or(step.sizeBefore);
  // Pushed first: with no steps left the journal file would be emptied.
  push(std::move(step));
  releaseAll(redo_);
  return keepWithinLimit();
}

Outcome<> EditJournal::write(std::string what, ByteSource& working, std::uint64_t offset,
                             const std::vector<std::uint8_t>& bytes) {
  if (Outcome<> kept = begin(std::move(what), working, offset, bytes.size()); !kept) return kept;
  const Transfer put = working.writeAt(offset, bytes.data(), bytes.size());
  commit(working, put.count);
  if (!put)
    return Failure{"Writing " + std::to_string(bytes.size()) + " bytes at file offset " +
                   std::to_string(offset) + " failed: " + put.describe(bytes.size())};
  return succeeded();
}

void EditJournal::typed(std::uint64_t offset, std::uint8_t old, std::uint8_t now, bool sameStep) {
  dropPending();
  if (sameStep && !undo_.empty() && undo_.back().typed && undo_.back().offset == offset) return;
  if (old == now) return;
  Step step;
  step.what = "Typing";
  step.offset = offset;
  step.length = 1;
  step.typed = true;
  // Typing never changes the working copy's length (both sizes stay 0 and
  // equal), so neither undo nor redo resizes it.
  step.memory = MemoryByteSource({old});
  push(std::move(step));
  releaseAll(redo_);
  keepWithinLimit();
}

void EditJournal::dropPending() {
  if (pending_) release(*pending_);
  pending_.reset();
}

void EditJournal::clear() {
  dropPending();
  releaseAll(undo_);
  releaseAll(redo_);
}

void EditJournal::push(Step step) {
  held_ += cost(step);
  if (!step.inFile) memoryHeld_ += step.length;
  undo_.push_back(std::move(step));
}

void EditJournal::release(Step& step) {
  if (step.inFile) file_.release(step.fileOffset, step.fileSpace);
}

void EditJournal::releaseAll(std::deque<Step>& steps) {
  for (Step& step : steps) {
    release(step);
    held_ -= cost(step);
    if (!step.inFile) memoryHeld_ -= step.length;
  }
  steps.clear();
  if (undo_.empty() && redo_.empty() && !pending_) {
    // Nothing refers to the file any more: give its space back at once.
    file_.clear();
    fileEnd_ = 0;
  }
}

std::size_t EditJournal::keepWithinLimit() {
  std::size_t dropped = 0;
  auto drop = [&](std::deque<Step>& steps) {
    Step& oldest = steps.front();
    release(oldest);
    held_ -= cost(oldest);
    if (!oldest.inFile) memoryHeld_ -= oldest.length;
    steps.pop_front();
  };
  // Redo steps go first (they are the least likely to be wanted), then the
  // oldest undo steps.
  while (held_ > settings_.limit && !redo_.empty()) drop(redo_);
  while (held_ > settings_.limit && !undo_.empty()) {
    drop(undo_);
    ++dropped;
  }
  if (undo_.empty() && redo_.empty()) releaseAll(undo_);
  return dropped;
}

Outcome<std::uint64_t> EditJournal::undo(ByteSource& working, const ResizeWorkingCopy& resize) {
  if (undo_.empty()) return Failure{"There is nothing to undo."};
  return takeStep(undo_, redo_, working, resize, true);
}

Outcome<std::uint64_t> EditJournal::redo(ByteSource& working, const ResizeWorkingCopy& resize) {
  if (redo_.empty()) return Failure{"There is nothing to redo."};
  return takeStep(redo_, undo_, working, resize, false);
}

// Moves the last step of `from` onto `to` once its bytes are swapped.
Outcome<std::uint64_t> EditJournal::takeStep(std::deque<Step>& from, std::deque<Step>& to,
                                             ByteSource& working, const ResizeWorkingCopy& resize,
                                             bool undoing) {
  dropPending();
  Outcome<std::uint64_t> done = swap(from.back(), working, resize, undoing);
  if (!done) {
    clear();
    return done;
  }
  to.push_back(std::move(from.back()));
  from.pop_back();
  return done;
}

// Exchanges the version the step holds with the bytes of the working copy,
// one block at a time: read both, write each where the other was.
Outcome<std::uint64_t> EditJournal::swap(Step& step, ByteSource& working,
                                         const ResizeWorkingCopy& resize, bool undoing) {
  ByteSource& kept = step.inFile ? static_cast<ByteSource&>(file_) : step.memory;
  const std::uint64_t keptBase = step.inFile ? step.fileOffset : 0;
  const std::size_t block =
      static_cast<std::size_t>(std::min<std::uint64_t>(kStreamBlock, step.length));
  auto stored = std::make_unique<std::uint8_t[]>(block);
  auto current = std::make_unique<std::uint8_t[]>(block);
  const std::string action = undoing ? "Undo" : "Redo";
  auto broken = [&](std::uint64_t at, int error) -> Outcome<std::uint64_t> {
    return Failure{action + " of \"" + step.what + "\" failed at file offset " +
                   std::to_string(at) + ": " + IoStatus::failure(error).message() +
                   ". The bytes from " + std::to_string(step.offset) + " to " +
                   std::to_string(step.offset + step.length - 1) +
                   " may be part old, part new; the undo steps were cleared."};
  };
  for (std::uint64_t done = 0; done < step.length;) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(block, step.length - done));
    // Bytes past the end of either side read as zeros: they are cut off
    // again by the resize below, or were never there.
    std::fill(stored.get(), stored.get() + n, 0);
    const Transfer a = kept.readAt(keptBase + done, stored.get(), n);
    if (a.end == TransferEnd::Failed) return broken(step.offset + done, a.systemError);
    const Transfer b = working.readAt(step.offset + done, current.get(), n);
    if (b.end == TransferEnd::Failed) return broken(step.offset + done, b.systemError);
    const Transfer put = working.writeAt(step.offset + done, stored.get(), n);
    if (!put) return broken(step.offset + done, put.systemError != 0 ? put.systemError : EIO);
    if (b.count > 0) {
      const Transfer back = kept.writeAt(keptBase + done, current.get(), b.count);
      if (!back) return broken(step.offset + done, back.systemError != 0 ? back.systemError : EIO);
    }
    done += n;
  }
  // Only a change that lengthened the working copy resizes it.
  if (step.sizeBefore != step.sizeAfter) {
    const std::uint64_t size = undoing ? step.sizeBefore : step.sizeAfter;
    if (IoStatus s = resize(size); !s) return broken(step.offset, s.systemError);
  }
  return step.offset;
}

}  // namespace quorix
