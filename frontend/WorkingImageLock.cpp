// SPDX-License-Identifier: GPL-2.0-or-later
#include "WorkingImageLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorix {

namespace {

struct flock wholeFileWriteLock() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file
  return lock;
}

// The pid of the process that holds the lock, 0 when nobody does any more.
pid_t lockHolder(int descriptor) {
  struct flock probe = wholeFileWriteLock();
  if (::fcntl(descriptor, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return 0;
  return probe.l_pid;
}

}  // namespace

std::string workingImageLockName(const std::string& imagePath) { return imagePath + ".lock"; }

Outcome<std::unique_ptr<WorkingImageLock>> WorkingImageLock::take(const std::string& imagePath) {
  const std::string name = workingImageLockName(imagePath);
  const int descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0)
    return Failure{"cannot lock the working image " + imagePath + ": " + name + ": " +
                   std::strerror(errno)};
  // The holder may end between the refusal and the question who it is: then
  // the lock is free and the second try takes it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct flock lock = wholeFileWriteLock();
    if (::fcntl(descriptor, F_SETLK, &lock) == 0)
      return std::unique_ptr<WorkingImageLock>(new WorkingImageLock(descriptor, name));
    const int error = errno;
    if (error != EACCES && error != EAGAIN) {
      ::close(descriptor);
      return Failure{"cannot lock the working image " + imagePath + ": " + std::strerror(error)};
    }
    if (const pid_t holder = lockHolder(descriptor); holder != 0) {
      ::close(descriptor);
      return Failure{"the working image " + imagePath + " is in use by another run (pid " +
                     std::to_string(holder) +
                     "); wait until it ends, or give this run a files folder of its own"};
    }
  }
  ::close(descriptor);
  return Failure{"cannot lock the working image " + imagePath + ": it is taken and released "
                 "again all the time"};
}

WorkingImageLock::WorkingImageLock(int descriptor, std::string lockFile)
    : descriptor_(descriptor), lockFile_(std::move(lockFile)) {}

WorkingImageLock::~WorkingImageLock() {
  // Closing releases the lock; the file stays, empty, for the next run.
  ::close(descriptor_);
}

}  // namespace quorix
