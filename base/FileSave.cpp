// SPDX-License-Identifier: GPL-2.0-or-later
#include "FileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace quorix {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on symbolic links

// Where a path ends after following its symbolic links (the final target may
// be absent: saving a dangling link creates its target).
fs::path followLinks(fs::path path, std::error_code& error) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) error.clear();  // saving creates it
    if (error || !fs::is_symlink(status)) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return path;
}

IoStatus writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoStatus::failure(errno);
    if (n == 0) return IoStatus::failure(EIO);  // nothing taken and no reason given
    done += static_cast<std::size_t>(n);
  }
  return {};
}

IoStatus closeChecked(int fd) { return ::close(fd) == 0 ? IoStatus{} : IoStatus::failure(errno); }

// A name beside the target no other save of this process or another uses.
fs::path temporaryBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return target.parent_path() / ("." + target.filename().string() + ".saving-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;  // the rename stands; only its durability is less sure
  ::fsync(fd);
  ::close(fd);
}

IoStatus replaceRegularFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                            const struct stat* existing) {
  const fs::path temporary = temporaryBeside(target);
  // 0666 lets the umask decide the mode of a new file; a replaced file keeps its own.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return IoStatus::failure(errno);
  IoStatus status = writeAll(fd, bytes);
  if (status && existing != nullptr && ::fchmod(fd, existing->st_mode & 07777) != 0)
    status = IoStatus::failure(errno);
  if (status && ::fsync(fd) != 0) status = IoStatus::failure(errno);
  const IoStatus closed = closeChecked(fd);
  if (status) status = closed;
  if (status && ::rename(temporary.c_str(), target.c_str()) != 0) status = IoStatus::failure(errno);
  if (!status) {
    ::unlink(temporary.c_str());
    return status;
  }
  syncFolder(target.parent_path());
  return {};
}

IoStatus writeInPlace(const fs::path& target, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return IoStatus::failure(errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // opened; now wait for the reader
  const IoStatus written = writeAll(fd, bytes);
  const IoStatus closed = closeChecked(fd);
  return written ? closed : written;
}

}  // namespace

IoStatus saveFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path.empty()) return IoStatus::failure(ENOENT);
  std::error_code error;
  const fs::path target = followLinks(path, error);
  if (error) return IoStatus::failure(error.value());
  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0) {
    if (errno != ENOENT) return IoStatus::failure(errno);
    return replaceRegularFile(target, bytes, nullptr);
  }
  // Decided by the permission bits, not by access(): for root every file is
  // writable, and a file its owner made read-only is still not to be replaced.
  if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return IoStatus::failure(EACCES);
  if (S_ISREG(existing.st_mode)) return replaceRegularFile(target, bytes, &existing);
  if (S_ISDIR(existing.st_mode)) return IoStatus::failure(EISDIR);
  return writeInPlace(target, bytes);
}

}  // namespace quorix
