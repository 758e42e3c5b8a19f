// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorix {

// The outcome of an operation that either works or fails for a reason the
// system gave (an errno value). Converts to true when it worked.
struct IoStatus {
  int systemError = 0;

  static IoStatus failure(int error) { return IoStatus{error}; }
  bool ok() const { return systemError == 0; }
  explicit operator bool() const { return ok(); }
  std::string message() const;
};

// How an access ended. Anything but Complete moved fewer bytes than asked.
enum class TransferEnd {
  Complete,
  EndOfSource,  // a read reached the end of the bytes there are
  Failed,       // the system refused; the Transfer's systemError says why
};

// What one readAt or writeAt did: how many bytes moved and, when not all of
// them, why. Converts to true only when every byte asked for moved, so a
// short read or write can never pass for a whole one.
struct Transfer {
  std::size_t count = 0;
  TransferEnd end = TransferEnd::Complete;
  int systemError = 0;

  static Transfer failed(std::size_t count, int error) {
    return Transfer{count, TransferEnd::Failed, error};
  }
  bool complete() const { return end == TransferEnd::Complete; }
  explicit operator bool() const { return complete(); }
  // "3 of 8 bytes, then: No space left on device", for reports.
  std::string describe(std::size_t asked) const;
};

// Random access to a run of bytes: an image file on disk or a buffer in
// memory. Every access names its offset, so reads and writes may alternate
// freely. Writing past the end extends the source; a gap left by such a
// write reads as zeros, as it does in a file.
class ByteSource {
public:
  virtual ~ByteSource() = default;

  // Nothing when the size cannot be known (no file open, or the system refused).
  virtual std::optional<std::uint64_t> size() = 0;
  virtual Transfer readAt(std::uint64_t offset, std::uint8_t* data, std::size_t count) = 0;
  virtual Transfer writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count) = 0;
};

}  // namespace quorix
