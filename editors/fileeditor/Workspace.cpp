#include "Workspace.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "EditorTexts.h"
#include "HexField.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

// The (position, length) pair of the Open and Save dialogs, both hexadecimal;
// an empty length means "all". The position is an address: the base address
// comes off, and an address below it is refused.
struct PieceRange {
  std::uint32_t position = 0;
  std::uint32_t length = 0;
  std::string message;
};

PieceRange pieceRange(const std::string& offsetText, const std::string& lengthText,
                      std::uint32_t base, const char* negativeText) {
  PieceRange range;
  const auto offset = parseHexField(offsetText);
  if (!offset) {
    range.message = editor_text::kInvalidOffset;
    return range;
  }
  std::optional<std::uint32_t> length = 0;
  if (!lengthText.empty()) length = parseHexField(lengthText);
  if (!length) {
    range.message = editor_text::kInvalidLength;
    return range;
  }
  // The dialogs' numbers are 32-bit signed: an address below the base, or a
  // length of 80000000 and above, is negative there.
  const auto position = static_cast<std::int32_t>(*offset - base);
  if (position < 0 || static_cast<std::int32_t>(*length) < 0) {
    range.message = negativeText;
    return range;
  }
  range.position = static_cast<std::uint32_t>(position);
  range.length = *length;
  return range;
}

std::string systemText(const std::string& file, const IoStatus& status) {
  return "Cannot write " + file + ": " + status.message();
}

}  // namespace

std::uint32_t scrollRangeFor(std::uint64_t size) {
  return static_cast<std::uint32_t>(((size - 1) >> 4) & ~std::uint64_t{0xF});
}

Workspace::Workspace(std::string workingCopyName) : workingCopyName_(std::move(workingCopyName)) {}

std::string Workspace::open(const std::string& name, const LongRun& run) {
  std::error_code error;
  const fs::file_status status = fs::status(name, error);
  if (error || !fs::exists(status)) return fileNotFoundText(name);
  if (fs::is_directory(status)) return fileNotFoundText(name);
  const std::uintmax_t size = fs::file_size(name, error);
  if (error) return "File (" + name + ") cannot be read: " + error.message() + ".";
  if (size == 0) return "File (" + name + ") is empty: there is nothing to edit.";
  if (size > kLargestFile)
    return "File (" + name + ") holds " + std::to_string(size) +
           " bytes: the File Editor opens files of at most 4 GiB (4294967296 bytes).";
  // Copying the working copy over itself would empty it first.
  if (isWorkingCopy(name))
    return "File (" + name + ") is the editor's own working copy; open the file it came from.";

  {
    FileByteSource probe;
    if (IoStatus s = probe.openForReading(name); !s)
      return "File (" + name + ") cannot be read: " + s.message() + ".";
  }
  working_.close();
  reference_.close();
  scrollRange_ = 0;
  if (IoStatus s = copyWholeFile(name, workingCopyName_, run); !s) {
    if (s.systemError == ECANCELED) return "Opening " + name + " was cancelled.";
    return workingCopyNotCreatedText(workingCopyName_);
  }
  if (IoStatus s = reference_.openForReading(name); !s)
    return "File (" + name + ") cannot be read: " + s.message() + ".";
  // Only with both files open does the workspace exist, so a failure never
  // leaves one half opened.
  if (IoStatus s = working_.openForUpdate(workingCopyName_); !s) {
    reference_.close();
    return workingCopyNotCreatedText(workingCopyName_);
  }
  sourceName_ = editedName_ = name;
  scrollRange_ = scrollRangeFor(size);
  changed_ = false;
  addHistory(baseAddress_, static_cast<std::uint32_t>(size), name);
  return {};
}

std::string Workspace::loadPiece(const std::string& name, const std::string& offsetText,
                                 const std::string& lengthText, const LongRun& run) {
  const PieceRange range =
      pieceRange(offsetText, lengthText, baseAddress_, editor_text::kOpenNegative);
  if (!range.message.empty()) return range.message;
  if (!isOpen()) return editor_text::kNoWorkspace;
  // The working copy loaded into itself would be copied forward over bytes
  // not read yet wherever the two ranges overlap.
  if (isWorkingCopy(name))
    return "File (" + name +
           ") is the editor's own working copy; it cannot be loaded into itself. Save it to a "
           "file first and load that.";
  FileByteSource piece;
  if (IoStatus s = piece.openForReading(name); !s) {
    if (s.systemError == ENOENT) return fileNotFoundText(name);
    return "File (" + name + ") cannot be read: " + s.message() + ".";
  }
  std::uint64_t length = range.length;
  if (length == 0) length = piece.size().value_or(0);
  // The history records what was asked for, as the user typed it.
  addHistory(baseAddress_ + range.position, static_cast<std::uint32_t>(length), name);
  const StreamResult copied = streamBytes(piece, 0, working_, range.position, length, run);
  if (copied.count > 0) changed_ = true;
  if (!copied.status)
    return "Loading " + name + " into the workspace failed after " + std::to_string(copied.count) +
           " bytes: " + copied.status.message();
  return {};
}

std::string Workspace::save(const std::string& target, const std::string& offsetText,
                            const std::string& lengthText, const LongRun& run) {
  editedName_ = target;
  const PieceRange range =
      pieceRange(offsetText, lengthText, baseAddress_, editor_text::kSaveNegative);
  if (!range.message.empty()) return range.message;
  if (!isOpen()) return editor_text::kNoWorkspace;
  const std::uint64_t size = workingSize();
  // Checked before the target is touched: a new file must not be left empty.
  if (range.position >= size)
    return "The offset lies past the end of the workspace (" + std::to_string(size) +
           " bytes): nothing was saved to " + target + ".";

  FileByteSource out;
  IoStatus opened = out.openForUpdate(target);
  if (!opened && opened.systemError == ENOENT) opened = out.create(target);
  if (!opened) return systemText(target, opened);
  std::uint64_t length = range.length;
  if (length == 0) length = size > range.position ? size - range.position : 0;
  const StreamResult copied = streamBytes(working_, range.position, out, 0, length, run);
  const IoStatus closed = out.close();
  if (!copied.status) return systemText(target, copied.status);
  if (copied.cancelled) return "Saving to " + target + " was cancelled; the file is incomplete.";
  if (!closed) return systemText(target, closed);
  // Everything the working copy holds is now in a file of the user's.
  if (range.position == 0 && copied.count >= size) changed_ = false;
  return {};
}

std::uint64_t Workspace::workingSize() { return working_.size().value_or(0); }

bool Workspace::isWorkingCopy(const std::string& name) const {
  std::error_code error;
  return fs::exists(workingCopyName_, error) && fs::equivalent(name, workingCopyName_, error);
}

void Workspace::deleteHistoryLine(std::size_t index) {
  if (index < history_.size()) history_.erase(history_.begin() + static_cast<long>(index));
}

void Workspace::addHistory(std::uint32_t start, std::uint32_t length, const std::string& name) {
  history_.push_back(historyLine(static_cast<int>(history_.size()) + 1, start, length, name));
}

}  // namespace quorix
