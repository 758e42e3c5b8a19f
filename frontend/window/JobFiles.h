// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "WindowSettings.h"

namespace quorix {

// How the job commands choose their files, without a toolkit: the dialog
// each kind of file gets, its default-file entry, and the rules around them.

// The dialog of a job command ("Binary Firmware files|*.bin": the bar
// separates what the user reads from the pattern).
struct JobFileDialog {
  const char* title;
  const char* filter;
  bool saveDialog;  // else an open dialog
  bool mustExist;   // a file that is not there ends the command with a box
};
const JobFileDialog& jobFileDialog(JobFile kind);

// The entry of the "Default files ..." menu for a kind of file: its
// submenu's caption and hint, and the open dialog that sets it.
struct DefaultFileMenu {
  const char* caption;
  const char* hint;  // empty: none
  const char* filter;
  const char* title;
};
const DefaultFileMenu& defaultFileMenu(JobFile kind);

// Captions of an entry without a file. The fifth entry starts with
// capitals; every entry reverts to the first spelling when a dialog is
// cancelled.
inline constexpr const char* kNoFileSpecified = "No file specified";
inline constexpr const char* kNoFileSpecifiedAtStart = "No File Specified";

// Menus may put a hotkey marker "&" into a caption; it is never part of a
// path, so every "&" goes wherever the path is used.
std::string withoutHotkeyMarkers(std::string_view caption);

// A regular file (or a link to one) is there; a folder is not a file.
bool fileExists(const std::string& path);

// The default file of an entry (its caption, empty when unset): the path,
// without "&" markers, when it names an existing file; otherwise nothing,
// and the job shows its dialog.
std::optional<std::string> resolveDefaultFile(const std::string& caption);

// Where a job's dialog starts: in the folder of the last file, with its
// name filled in. Without a last file, or when its folder is gone, in
// `fallbackFolder` (the user's home) with no name.
struct DialogStart {
  std::string folder;
  std::string fileName;
};
DialogStart dialogStart(const std::string& lastPath, const std::string& fallbackFolder);

// The box of a missing input file ("\r" is a line break).
std::string missingFileText(const std::string& file);

// The question before a firmware write whose programming file has another
// size than the receiver's flash (most likely the wrong file, or one for
// another receiver); nothing when the sizes agree or the size is unknown.
std::optional<std::string> programmingFileSizeQuestion(const std::string& file,
                                                       std::uint64_t flashSize);

}  // namespace quorix
