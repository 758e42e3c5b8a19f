// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>

#include "Outcome.h"

namespace quorix {

// A run owns its working image (the temporary flash image) for as long as it
// lives: every job reads flash into it and takes the firmware output, the
// check pass and the backups from it, so a second run on the same files
// folder would mix another receiver's flash into this one's files.
//
// The lock is a POSIX record lock on a file beside the image (the image's name
// with ".lock" added). The image itself cannot carry it: the jobs open and
// close the image many times, and closing any descriptor of a file drops the
// process's record locks on it. A record lock tells who holds it, so a refused
// run can name the other run's pid; the kernel releases it when the holder
// ends, however it ends, so a crashed run never leaves the folder locked.
class WorkingImageLock {
public:
  // Locks the image, or says why not (another run holds it: its pid).
  static Outcome<std::unique_ptr<WorkingImageLock>> take(const std::string& imagePath);

  ~WorkingImageLock();
  WorkingImageLock(const WorkingImageLock&) = delete;
  WorkingImageLock& operator=(const WorkingImageLock&) = delete;

  const std::string& lockFile() const { return lockFile_; }

private:
  WorkingImageLock(int descriptor, std::string lockFile);

  int descriptor_;
  std::string lockFile_;
};

std::string workingImageLockName(const std::string& imagePath);

}  // namespace quorix
