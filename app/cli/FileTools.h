// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "PatternSearch.h"

namespace quorix {

// The File Editor's search on a file: the result lines the results list
// would show, then the status line. 0 when something was found, 1 when
// not, 2 when the file cannot be read or the pattern is empty.
int findInFile(PatternMode mode, const std::string& pattern, const std::string& file,
               std::uint32_t baseAddress, std::ostream& out, std::ostream& err);

// The integrity check of `working` against `reference` from the address
// `from` while a 4096-byte step begins below `to` (addresses include the
// base): a line per differing byte, then "Integrity Check Done" or the
// "Read Error" line. 0 when nothing differs and the files end together.
int compareInFiles(const std::string& reference, const std::string& working, std::uint32_t from,
                   std::uint64_t to, std::uint32_t baseAddress, std::ostream& out,
                   std::ostream& err);

}  // namespace quorix
