// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EditJournal.h"
#include "EditorFields.h"
#include "FastCopy.h"
#include "FileByteSource.h"
#include "Outcome.h"

namespace quorix {

// The files the File Editor works on. Editing never touches the user's file:
// opening copies it to the working copy, every edit, fill and loaded piece
// goes there, and only Save writes a user file. The opened file stays open
// read-only as the reference that changed bytes are marked against.
//
// Every operation that can be refused says why in its Outcome.
class Workspace {
public:
  // Addresses are 32-bit: a file of more than 4 GiB cannot be shown.
  static constexpr std::uint64_t kLargestFile = 1ull << 32;

  explicit Workspace(std::string workingCopyName);

  const std::string& workingCopyName() const { return workingCopyName_; }
  bool isOpen() const { return reference_.isOpen() && working_.isOpen(); }

  // Copies `name` over the working copy and opens both. An empty file and a
  // file of more than 4 GiB are refused before anything is copied. A second
  // open replaces the first.
  Outcome<> open(const std::string& name, const LongRun& run = {});

  // Opens `name` only to be looked at (a file compared with the workspace):
  // no working copy, nothing can be written, no history line.
  Outcome<> openForViewing(const std::string& name);

  // Writes the file `name`, from its first byte, into the open workspace at
  // the piece's address; at most its length in bytes, the whole file when
  // that is 0. The working copy itself is refused. With a journal, the
  // bytes the piece covers are kept first so that the load can be undone.
  Outcome<> loadPiece(const std::string& name, PieceRange piece, const LongRun& run = {},
                      EditJournal* journal = nullptr);

  // Writes the working copy from the piece's address, its length in bytes
  // (0: to its end), into `target` from the target's first byte. An existing
  // target keeps what lies past the written range. An address at or past
  // the end of the working copy is refused before the target is created or
  // opened.
  Outcome<> save(const std::string& target, PieceRange piece, const LongRun& run = {});

  std::uint32_t baseAddress() const { return baseAddress_; }
  // Always a multiple of 16: the low four bits are cleared.
  void setBaseAddress(std::uint32_t address) { baseAddress_ = address & ~0xFu; }

  // Largest scroll position in lines of 16 bytes, on a 256-byte boundary so
  // that the last page starts on one. 0 without a workspace.
  std::uint32_t scrollRange() const { return scrollRange_; }
  std::uint64_t workingSize();
  // Cuts the working copy back to `size` bytes (undoing a change that had
  // lengthened it).
  IoStatus resizeWorkingCopy(std::uint64_t size);

  FileByteSource& workingCopy() { return working_; }
  FileByteSource& reference() { return reference_; }
  const std::string& sourceName() const { return sourceName_; }
  void setSourceName(const std::string& name) { sourceName_ = name; }
  // The file the Save dialog proposes: the one opened, or the last one the
  // user chose to save to (even when that save was refused).
  const std::string& editedName() const { return editedName_; }
  void setEditedName(const std::string& name) { editedName_ = name; }

  const std::vector<std::string>& history() const { return history_; }
  void clearHistory() { history_.clear(); }
  void deleteHistoryLine(std::size_t index);

  // Whether the working copy holds anything the user has not saved in full.
  bool changedSinceSaved() const { return changed_; }
  void markChanged() { changed_ = true; }

private:
  void addHistory(std::uint32_t start, std::uint32_t length, const std::string& name);
  // The same file as the working copy (under any name or link).
  bool isWorkingCopy(const std::string& name) const;

  std::string workingCopyName_;
  FileByteSource working_;
  FileByteSource reference_;
  std::string sourceName_;
  std::string editedName_;
  std::uint32_t baseAddress_ = 0;
  std::uint32_t scrollRange_ = 0;
  std::vector<std::string> history_;
  bool changed_ = false;
};

// The scroll range of a file of `size` bytes (size >= 1).
std::uint32_t scrollRangeFor(std::uint64_t size);

}  // namespace quorix
