// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

namespace quorix {

// A console line as the console shows it: "dd-MM-yyyy @ hh:mm:ss - TEXT".
std::string stampedConsoleLine(const std::string& text);

// Appends the lines to the logbook file (created when missing), each ended by
// CR LF. False when the file could not be opened or fully written.
bool appendToLogbook(const std::string& path, const std::vector<std::string>& lines);

// "Error writing Quorix Guard logbook. (<program path up to its last full
// stop>) !" for the logbook at `logbookPath`.
std::string logbookErrorText(const std::string& logbookPath);

}  // namespace quorix
