// SPDX-License-Identifier: GPL-2.0-or-later
#include "JournalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace quorix {

// Closes the descriptor only if one was opened; a file with no name gives its space back once its
// last descriptor is closed.
JournalFile::~JournalFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Returns success at once when a file is already open, so repeated calls keep the same file and
// its contents.
IoStatus JournalFile::openIn(const std::string& folder) {
  if (fd_ >= 0) return {};
  const std::string dir = folder.empty() ? std::string(".") : folder;
  // O_TMPFILE creates a file in the folder that never has a name; mode 0600 limits it to the
  // owner.
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without unnamed files: a named one, unlinked at once.
    std::string name = dir + "/quorix-undo-XXXXXX";
    // mkostemp rewrites the trailing XXXXXX in place, so the name is copied into a writable buffer
    // ending in NUL.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return IoStatus::failure(errno);
    ::unlink(buffer.data());
  }
  fd_ = fd;
  return {};
}

// Does nothing when no file is open or the count is zero; the file keeps its size, so later
// offsets stay where they were.
void JournalFile::release(std::uint64_t offset, std::uint64_t count) {
  if (fd_ < 0 || count == 0) return;
  ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
              static_cast<off_t>(count));
}

void JournalFile::clear() {
  // Truncating to zero drops all contents; the result is not checked.
  if (fd_ >= 0) (void)::ftruncate(fd_, 0);
}

std::optional<std::uint64_t> JournalFile::size() {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

// Loops over short reads and retries on EINTR; a read of zero bytes ends with EndOfSource and the
// count read so far.
Transfer JournalFile::readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) {
  if (fd_ < 0) return Transfer::failed(0, EBADF);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, data + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Transfer::failed(done, errno);
    if (n == 0) return Transfer{done, TransferEnd::EndOfSource, 0};
    done += static_cast<std::size_t>(n);
  }
  return Transfer{done};
}

Transfer JournalFile::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count) {
  if (fd_ < 0) return Transfer::failed(0, EBADF);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd_, data + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A write that returns zero is reported as EIO, so the loop cannot spin forever.
    if (n <= 0) return Transfer::failed(done, n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  return Transfer{done};
}

}  // namespace quorix
