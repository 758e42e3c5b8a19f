// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <vector>

#include "ByteSource.h"

namespace quorix {

// Bytes held in memory as a ByteSource: the same rules as a file, so code
// written against a file can be run on a buffer and the other way round.
class MemoryByteSource : public ByteSource {
public:
  MemoryByteSource() = default;
  explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  std::optional<std::uint64_t> size() override { return bytes_.size(); }
  Transfer readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) override;
  // Fails with EFBIG past what a buffer can address and with ENOMEM when
  // the memory for the growth is not there; the bytes stay as they were.
  Transfer writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count) override;

private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace quorix
