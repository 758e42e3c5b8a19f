// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace quorix {

namespace {

// pread and pwrite take a signed offset; anything past it would wrap.
bool withinFileOffsets(std::uint64_t offset, std::size_t count) {
  // Testing the offset first keeps kLimit - offset from wrapping, so offset + count <= kLimit is
  // checked without forming a sum that could overflow.
  constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  return offset <= kLimit && count <= kLimit - offset;
}

}  // namespace

IoStatus FileByteSource::openForReading(const std::string& path) { return open(path, O_RDONLY); }

IoStatus FileByteSource::openForUpdate(const std::string& path) { return open(path, O_RDWR); }

// O_TRUNC empties an existing file; a new one gets mode 0666 less the umask.
IoStatus FileByteSource::create(const std::string& path) {
  return open(path, O_RDWR | O_CREAT | O_TRUNC);
}

IoStatus FileByteSource::open(const std::string& path, int flags) {
  // Whatever was open is let go first, so a failed open leaves the source closed rather than still
  // on the old file.
  close();
  int fd;
  // An open interrupted by a signal (EINTR) is retried; O_CLOEXEC keeps the descriptor out of
  // programs started later.
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoStatus::failure(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    // When fstat itself fails, info stays zeroed, S_ISDIR is false and fstat's errno is the one
    // reported.
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return IoStatus::failure(error);
  }
  fd_ = fd;
  return {};
}

IoStatus FileByteSource::close() {
  // Closing an already closed source succeeds without a system call.
  if (fd_ < 0) return {};
  // Linux releases the descriptor even when close reports an error, so it
  // must not be retried.
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? IoStatus{} : IoStatus::failure(errno);
}

std::optional<std::uint64_t> FileByteSource::size() {
  struct stat info {};
  // A negative st_size counts as unknown instead of being cast to a huge unsigned size.
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || info.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

Transfer FileByteSource::readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) {
  if (fd_ < 0) return Transfer::failed(0, EBADF);
  if (!withinFileOffsets(offset, count)) return Transfer::failed(0, EOVERFLOW);
  std::size_t done = 0;
  while (done < count) {
    // pread may move fewer bytes than asked; the next pass resumes at offset + done for the rest.
    const ssize_t n = ::pread(fd_, data + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Transfer::failed(done, errno);
    // Zero bytes means the end of the file: reading 8 bytes at offset 10 of a 14-byte file gives
    // 4, then EndOfSource with count 4.
    if (n == 0) return Transfer{done, TransferEnd::EndOfSource, 0};
    done += static_cast<std::size_t>(n);
  }
  return Transfer{done};
}

Transfer FileByteSource::writeAt(std::uint64_t offset, const std::uint8_t* data,
                                 std::size_t count) {
  if (fd_ < 0) return Transfer::failed(0, EBADF);
  if (!withinFileOffsets(offset, count)) return Transfer::failed(0, EOVERFLOW);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd_, data + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Transfer::failed(done, errno);
    // A write that takes nothing and names no error would loop for ever.
    if (n == 0) return Transfer::failed(done, EIO);
    done += static_cast<std::size_t>(n);
  }
  return Transfer{done};
}

// stat follows a symbolic link, so the link is judged by its target; a failing stat gives the
// system's text, such as for a missing file.
std::string unreadableFileReason(const std::string& name) {
  if (name.empty()) return "no file named";
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "is a directory";
  if (!S_ISREG(status.st_mode)) return "is not a regular file";
  // Only the kind of file is checked here, not its permission bits.
  return {};
}

}  // namespace quorix
