// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

namespace quorix {

// Whether two names lead to one file: the same device and inode when both
// exist (hard links, symbolic links and different spellings of a path all
// count), the same normalised absolute path when either does not exist yet.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace quorix
