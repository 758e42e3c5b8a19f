// SPDX-License-Identifier: GPL-2.0-or-later
#include "FastCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "FileByteSource.h"

namespace quorix {

namespace {

// Closes the descriptor it holds when it goes out of scope, so every early return in copyWholeFile
// closes both files; -1 means it holds none.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Falls back to reading and writing when copy_file_range cannot be used
// between these two files (another file system on an old kernel, special
// files).
bool copyRangeUnsupported(int error) {
  // These errno values mean copy_file_range is not usable between these two descriptors, not that
  // the data failed.
  return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
         error == EBADF;
}

}  // namespace

IoStatus copyWholeFile(const std::string& from, const std::string& to, const LongRun& run) {
  Descriptor in, out;
  in.fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) return IoStatus::failure(errno);
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return IoStatus::failure(errno);
  // The source is checked before the target is opened, so a missing or directory source leaves the
  // target untouched.
  if (S_ISDIR(info.st_mode)) return IoStatus::failure(EISDIR);
  // O_TRUNC empties an existing target before anything is copied.
  out.fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out.fd < 0) return IoStatus::failure(errno);

  // In steps of 64 MiB, so that a large file shows progress and can be cancelled.
  const auto total = static_cast<std::uint64_t>(info.st_size);
  std::uint64_t copied = 0;
  for (;;) {
    if (run.cancelled()) return IoStatus::failure(ECANCELED);
    // With null offsets the kernel advances each file's own position, so every call continues
    // where the last one stopped. A return of 0 means the source has ended.
    const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, 64u << 20, 0);
    if (n > 0) {
      copied += static_cast<std::uint64_t>(n);
      // Progress is measured against the size fstat reported when the copy began.
      run.report(copied, total);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    // Falls back only while nothing has been copied, so the stream can start again at offset 0
    // over a still-empty target. After a partial copy any error is returned as it is.
    if (copied == 0 && copyRangeUnsupported(errno)) {
      FileByteSource source, target;
      if (IoStatus s = source.openForReading(from); !s) return s;
      if (IoStatus s = target.openForUpdate(to); !s) return s;
      // UINT64_MAX as the count lets streamBytes stop where the source ends. Its own status and
      // cancel flag are turned into the result here.
      const StreamResult r = streamBytes(source, 0, target, 0, UINT64_MAX, run);
      if (!r.status) return r.status;
      if (r.cancelled) return IoStatus::failure(ECANCELED);
      return target.close();
    }
    return IoStatus::failure(errno);
  }
  // The descriptor is taken out of the guard before close, so it is not closed a second time and
  // close's error reaches the caller.
  const int fd = out.fd;
  out.fd = -1;
  return ::close(fd) == 0 ? IoStatus{} : IoStatus::failure(errno);
}

StreamResult streamBytes(ByteSource& from, std::uint64_t fromOffset, ByteSource& to,
                         std::uint64_t toOffset, std::uint64_t count, const LongRun& run) {
  StreamResult result;
  // One heap buffer of kStreamBlock is reused for every block, so memory stays the same whatever
  // the count.
  auto buffer = std::make_unique<std::uint8_t[]>(kStreamBlock);
  while (result.count < count) {
    if (run.cancelled()) {
      result.cancelled = true;
      break;
    }
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kStreamBlock, count - result.count));
    const Transfer got = from.readAt(fromOffset + result.count, buffer.get(), want);
    // A failed read ends the stream with its errno; count keeps the bytes already written.
    if (got.end == TransferEnd::Failed) {
      result.status = IoStatus::failure(got.systemError);
      break;
    }
    if (got.count > 0) {
      const Transfer put = to.writeAt(toOffset + result.count, buffer.get(), got.count);
      // On a failed or short write, the bytes that did reach the target are still counted. EIO
      // stands in when no system error was given.
      if (!put) {
        result.status = IoStatus::failure(put.systemError != 0 ? put.systemError : EIO);
        result.count += put.count;
        break;
      }
      result.count += got.count;
    }
    run.report(result.count, count);
    // A short read marks the end of the source, and a read of 0 bytes ends the loop as well.
    if (got.count < want) break;  // the source has no more bytes
  }
  return result;
}

}  // namespace quorix
