// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

namespace quorix {

// Where the programs keep their own files (settings, logbook, temporary flash
// image, working copy) and find their help document.

// The program's shared data folder (the help document) when the program runs
// from an installed tree, e.g. /usr/share/quorix beside /usr/bin/quorix;
// empty when it runs from a build folder or was copied somewhere on its own.
std::string installedDataFolder(const std::string& programPath);

// The per-user data folder: $XDG_DATA_HOME/quorix, else ~/.local/share/quorix.
// Empty when neither the environment nor the password database names a home.
std::string userDataFolder();

// The files folder when none is given on the command line. An installed
// program never writes beside its binary: its files go to the per-user data
// folder. Otherwise the program's own folder when it may write there (the
// program has always kept its files beside itself), else the per-user folder.
std::string defaultFilesFolder(const std::string& programPath, const std::string& userFolder);

// The help document: beside the program (a build folder), in the installed
// data folder, then in the files folder. When none exists, the name beside the
// program, so the message about it names the place it was looked for first.
std::string helpDocumentPath(const std::string& programPath, const std::string& filesFolder);

}  // namespace quorix
