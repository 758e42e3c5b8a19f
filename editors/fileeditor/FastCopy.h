// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "ByteSource.h"

namespace quorix {

// Bytes moved per system call when the editor streams through a file: large
// enough that the calls cost nothing next to the copying, small enough that
// memory stays flat whatever the file's size and that the bytes are still in
// the processor's cache when they are looked at (two blocks fit).
inline constexpr std::size_t kStreamBlock = 256u << 10;

// What a long operation tells its caller while it runs, and how the caller
// stops it. Both may be left empty.
struct LongRun {
  std::atomic<bool>* cancel = nullptr;
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;

  bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
  void report(std::uint64_t done, std::uint64_t total) const {
    if (progress) progress(done, total);
  }
};

// Replaces `to` with a copy of `from` the fastest way the system offers
// (copy_file_range: the bytes never pass through this process; a plain
// stream where the file systems do not allow that).
// Cancelling ends it with ECANCELED.
IoStatus copyWholeFile(const std::string& from, const std::string& to, const LongRun& run = {});

struct StreamResult {
  std::uint64_t count = 0;  // bytes written
  IoStatus status;          // the first failure, if any
  bool cancelled = false;
};

// Copies at most `count` bytes from `from` at `fromOffset` to `to` at
// `toOffset` in large blocks, stopping early where `from` ends.
StreamResult streamBytes(ByteSource& from, std::uint64_t fromOffset, ByteSource& to,
                         std::uint64_t toOffset, std::uint64_t count, const LongRun& run = {});

}  // namespace quorix
