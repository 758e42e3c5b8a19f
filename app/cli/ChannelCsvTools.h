// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <ostream>
#include <string>

namespace quorix {

// The Channel List Editor's CSV on files, for scripts. Both return 0 when
// every file was written, 1 when the image holds no tables, the CSV or the
// edited list is refused or an output cannot be written, and 2 when an input
// file cannot be read.

// The channels to `csvPath`, the transponders beside it ("-transponders"
// before the extension), in UTF-8 with the byte order mark, cells separated
// by `separator`.
int exportChannelsCsv(const std::string& imagePath, const std::string& csvPath, char separator,
                      std::ostream& out, std::ostream& err);

// The channel CSV applied to the image's channel list, the list written back
// into a copy of the image saved as `outPath`.
int applyChannelsCsv(const std::string& imagePath, const std::string& csvPath,
                     const std::string& outPath, std::ostream& out, std::ostream& err);

}  // namespace quorix
