// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

namespace quorix {

// Names of the files that live next to the program, derived from its path.
// The settings, logbook, help and working-copy names replace everything after
// the LAST full stop; the guard's temporary image replaces everything after the
// FIRST full stop of the whole path. A Linux program usually has no extension:
// a path without a full stop is treated as if it ended in one.
std::string programRelativeName(const std::string& programPath, const std::string& extension);
std::string temporaryImageName(const std::string& programPath);

// The same files in another folder (the programs' --files-dir option): the
// names are made from the program's own file name alone, so a full stop in
// the folder's path never moves a file out of that folder.
std::string programRelativeNameIn(const std::string& folder, const std::string& programPath,
                                  const std::string& extension);
std::string temporaryImageNameIn(const std::string& folder, const std::string& programPath);

}  // namespace quorix
