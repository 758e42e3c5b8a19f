// SPDX-License-Identifier: GPL-2.0-or-later
#include "MemoryByteSource.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace quorix {

Transfer MemoryByteSource::readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) {
  // An offset at or past the end leaves nothing available: zero bytes move and the end is
  // EndOfSource unless count was zero.
  const std::uint64_t available = offset < bytes_.size() ? bytes_.size() - offset : 0;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, available));
  // With n zero the pointer is taken at the start, never past the buffer's end.
  std::copy_n(bytes_.data() + (n ? offset : 0), n, data);
  return Transfer{n, n == count ? TransferEnd::Complete : TransferEnd::EndOfSource, 0};
}

Transfer MemoryByteSource::writeAt(std::uint64_t offset, const std::uint8_t* data,
                                   std::size_t count) {
  // A zero-length write succeeds and never grows the buffer, even at an offset past the end.
  if (count == 0) return Transfer{};
  const std::uint64_t limit = bytes_.max_size();
  if (offset > limit || count > limit - offset) return Transfer::failed(0, EFBIG);
  const auto end = static_cast<std::size_t>(offset + count);
  try {
    // Growth fills the gap with zeros, as a file reads; a failed resize leaves bytes_ as it was.
    if (end > bytes_.size()) bytes_.resize(end, 0);
  } catch (const std::bad_alloc&) {
    return Transfer::failed(0, ENOMEM);
  }
  std::copy_n(data, count, bytes_.data() + offset);
  return Transfer{count};
}

}  // namespace quorix
