// SPDX-License-Identifier: GPL-2.0-or-later
#include "Workspace.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "EditorTexts.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

// Where a piece starts in the working copy. The dialogs' numbers are 32-bit
// signed: an address below the base, or a length of 80000000 and above, is
// negative there and refused with `negativeText`.
Outcome<std::uint32_t> piecePosition(PieceRange piece, std::uint32_t base,
                                     const char* negativeText) {
  // The subtraction wraps as unsigned, and the signed cast turns an address below the base
  // negative: base 0x1000 and address 0x0800 give 0xFFFFF800, which is -2048. A length of
  // 0x80000000 or more is negative in the same way.
  const auto position = static_cast<std::int32_t>(piece.address - base);
  if (position < 0 || static_cast<std::int32_t>(piece.length) < 0) return Failure{negativeText};
  return static_cast<std::uint32_t>(position);
}

std::string systemText(const std::string& file, const IoStatus& status) {
  return "Cannot write " + file + ": " + status.message();
}

}  // namespace

std::uint32_t scrollRangeFor(std::uint64_t size) {
  // (size - 1) >> 4 is the index of the last 16-byte line, and clearing its low 4 bits rounds it
  // down to a multiple of 16 lines. For example, size 1000 gives 999 >> 4 = 62, and 62 & ~0xF =
  // 48. Both callers refuse size 0 before calling, so size - 1 does not wrap.
  return static_cast<std::uint32_t>(((size - 1) >> 4) & ~std::uint64_t{0xF});
}

Workspace::Workspace(std::string workingCopyName) : workingCopyName_(std::move(workingCopyName)) {}

Outcome<> Workspace::open(const std::string& name, const LongRun& run) {
  std::error_code error;
  // The error_code forms do not throw, so a missing path, or one whose status cannot be read, gets
  // the not-found text; a directory gets it too.
  const fs::file_status status = fs::status(name, error);
  if (error || !fs::exists(status)) return Failure{fileNotFoundText(name)};
  if (fs::is_directory(status)) return Failure{fileNotFoundText(name)};
  const std::uintmax_t size = fs::file_size(name, error);
  if (error) return Failure{"File (" + name + ") cannot be read: " + error.message() + "."};
  if (size == 0) return Failure{"File (" + name + ") is empty: there is nothing to edit."};
  if (size > kLargestFile)
    return Failure{"File (" + name + ") holds " + std::to_string(size) +
                   " bytes: the File Editor opens files of at most 4 GiB (4294967296 bytes)."};
  // Copying the working copy over itself would empty it first.
  if (isWorkingCopy(name))
    return Failure{"File (" + name +
                   ") is the editor's own working copy; open the file it came from."};

  {
    // Reading is tried before the current workspace is closed, so a file that cannot be read
    // leaves the open workspace as it was.
    FileByteSource probe;
    if (IoStatus s = probe.openForReading(name); !s)
      return Failure{"File (" + name + ") cannot be read: " + s.message() + "."};
  }
  // Closed before copying, because the copy writes over the working copy's file. From here on a
  // failure leaves no workspace open.
  working_.close();
  reference_.close();
  scrollRange_ = 0;
  if (IoStatus s = copyWholeFile(name, workingCopyName_, run); !s) {
    // ECANCELED tells a cancelled copy apart from a failed one.
    if (s.systemError == ECANCELED) return Failure{"Opening " + name + " was cancelled."};
    return Failure{workingCopyNotCreatedText(workingCopyName_)};
  }
  if (IoStatus s = reference_.openForReading(name); !s)
    return Failure{"File (" + name + ") cannot be read: " + s.message() + "."};
  // Only with both files open does the workspace exist, so a failure never
  // leaves one half opened.
  if (IoStatus s = working_.openForUpdate(workingCopyName_); !s) {
    reference_.close();
    return Failure{workingCopyNotCreatedText(workingCopyName_)};
  }
  // Both names start as the opened file; save later changes editedName_.
  sourceName_ = editedName_ = name;
  scrollRange_ = scrollRangeFor(size);
  changed_ = false;
  // The history line takes the current base address, with the size cast to 32 bits.
  addHistory(baseAddress_, static_cast<std::uint32_t>(size), name);
  return succeeded();
}

Outcome<> Workspace::openForViewing(const std::string& name) {
  // No copy is made: both sides read the named file, so nothing can be written to it.
  working_.close();
  reference_.close();
  scrollRange_ = 0;
  if (IoStatus s = reference_.openForReading(name); !s) {
    if (s.systemError == ENOENT) return Failure{fileNotFoundText(name)};
    return Failure{"File (" + name + ") cannot be read: " + s.message() + "."};
  }
  // A size that cannot be read counts as 0 and is refused.
  const std::uint64_t size = reference_.size().value_or(0);
  if (size == 0 || size > kLargestFile) {
    reference_.close();
    return Failure{"File (" + name + ") is empty or larger than 4 GiB: it cannot be compared."};
  }
  // Read-only as well: the shown bytes are the file's own.
  if (IoStatus s = working_.openForReading(name); !s) {
    reference_.close();
    return Failure{"File (" + name + ") cannot be read: " + s.message() + "."};
  }
  sourceName_ = editedName_ = name;
  scrollRange_ = scrollRangeFor(size);
  return succeeded();
}

Outcome<> Workspace::loadPiece(const std::string& name, PieceRange piece, const LongRun& run,
                               EditJournal* journal) {
  const Outcome<std::uint32_t> position =
      piecePosition(piece, baseAddress_, editor_text::kOpenNegative);
  if (!position) return Failure{position.message()};
  if (!isOpen()) return Failure{editor_text::kNoWorkspace};
  // The working copy loaded into itself would be copied forward over bytes
  // not read yet wherever the two ranges overlap.
  if (isWorkingCopy(name))
    return Failure{"File (" + name +
                   ") is the editor's own working copy; it cannot be loaded into itself. Save it "
                   "to a file first and load that."};
  FileByteSource source;
  if (IoStatus s = source.openForReading(name); !s) {
    if (s.systemError == ENOENT) return Failure{fileNotFoundText(name)};
    return Failure{"File (" + name + ") cannot be read: " + s.message() + "."};
  }
  std::uint64_t length = piece.length;
  // A length of 0 means the whole source file.
  if (length == 0) length = source.size().value_or(0);
  if (journal != nullptr) {
    // Only what the file has is written: no more need be kept.
    const std::uint64_t written = std::min(length, source.size().value_or(0));
    if (Outcome<> kept = journal->begin("Load " + name, working_, *position, written, run); !kept)
      return kept;
  }
  // The history records what was asked for, as the user typed it.
  addHistory(piece.address, static_cast<std::uint32_t>(length), name);
  // Copies from the start of the source to the piece's position in the working copy.
  const StreamResult copied = streamBytes(source, 0, working_, *position, length, run);
  // commit receives the count actually copied, also when the copy stopped early or failed.
  if (journal != nullptr) journal->commit(working_, copied.count);
  // Any byte written marks the workspace changed, even when the copy then failed.
  if (copied.count > 0) changed_ = true;
  if (!copied.status)
    return Failure{"Loading " + name + " into the workspace failed after " +
                   std::to_string(copied.count) + " bytes: " + copied.status.message()};
  return succeeded();
}

Outcome<> Workspace::save(const std::string& target, PieceRange piece, const LongRun& run) {
  // The target name is recorded before any check, so it is kept even when the save is refused.
  editedName_ = target;
  const Outcome<std::uint32_t> position =
      piecePosition(piece, baseAddress_, editor_text::kSaveNegative);
  if (!position) return Failure{position.message()};
  if (!isOpen()) return Failure{editor_text::kNoWorkspace};
  const std::uint64_t size = workingSize();
  // Checked before the target is touched: a new file must not be left empty.
  if (*position >= size)
    return Failure{"The offset lies past the end of the workspace (" + std::to_string(size) +
                   " bytes): nothing was saved to " + target + "."};

  FileByteSource out;
  IoStatus opened = out.openForUpdate(target);
  // An existing target is opened for update, and only a missing one (ENOENT) is created.
  if (!opened && opened.systemError == ENOENT) opened = out.create(target);
  if (!opened) return Failure{systemText(target, opened)};
  std::uint64_t length = piece.length;
  // A length of 0 means up to the end of the working copy; for example, size 1000 from position
  // 200 saves 800 bytes.
  if (length == 0) length = size - *position;
  const StreamResult copied = streamBytes(working_, *position, out, 0, length, run);
  // The file is closed before any result is judged, so no path leaves it open. A copy error is
  // reported ahead of a close error.
  const IoStatus closed = out.close();
  if (!copied.status) return Failure{systemText(target, copied.status)};
  if (copied.cancelled)
    return Failure{"Saving to " + target + " was cancelled; the file is incomplete."};
  if (!closed) return Failure{systemText(target, closed)};
  // Everything the working copy holds is now in a file of the user's.
  if (*position == 0 && copied.count >= size) changed_ = false;
  return succeeded();
}

// A size that cannot be read gives 0.
std::uint64_t Workspace::workingSize() { return working_.size().value_or(0); }

IoStatus Workspace::resizeWorkingCopy(std::uint64_t size) {
  std::error_code error;
  // The resize goes through the file's name, not through working_.
  fs::resize_file(workingCopyName_, size, error);
  return error ? IoStatus::failure(error.value()) : IoStatus{};
}

bool Workspace::isWorkingCopy(const std::string& name) const {
  std::error_code error;
  // exists is checked first because equivalent reports an error when either path is missing. With
  // the error_code, any failure gives false.
  return fs::exists(workingCopyName_, error) && fs::equivalent(name, workingCopyName_, error);
}

void Workspace::deleteHistoryLine(std::size_t index) {
  // An index past the end is ignored.
  if (index < history_.size()) history_.erase(history_.begin() + static_cast<long>(index));
}

void Workspace::addHistory(std::uint32_t start, std::uint32_t length, const std::string& name) {
  // The new line's number is the count of lines plus one, taken when it is added.
  history_.push_back(historyLine(static_cast<int>(history_.size()) + 1, start, length, name));
}

}  // namespace quorix
