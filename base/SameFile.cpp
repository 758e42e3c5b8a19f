// SPDX-License-Identifier: GPL-2.0-or-later
#include "SameFile.h"

#include <sys/stat.h>

#include <filesystem>

namespace quorix {

bool isSameFile(const std::string& a, const std::string& b) {
  // An empty name never matches, not even another empty one.
  if (a.empty() || b.empty()) return false;
  struct stat first {};
  struct stat second {};
  const bool firstExists = ::stat(a.c_str(), &first) == 0;
  const bool secondExists = ::stat(b.c_str(), &second) == 0;
  if (firstExists && secondExists)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  // One existing and one absent name cannot be the same file.
  if (firstExists != secondExists) return false;
  // Neither exists: weakly_canonical makes each absolute and normalises it, so "a/../x" and "x"
  // compare equal.
  std::error_code error;
  const auto pathA = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto pathB = std::filesystem::weakly_canonical(b, error);
  return !error && pathA == pathB;
}

}  // namespace quorix
