// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ByteSource.h"
#include "EditorFields.h"
#include "FastCopy.h"
#include "Outcome.h"

namespace quorix {

// The three fields of the fill panel, as typed.
struct FillFields {
  std::string start;
  std::string end;
  std::string value;
};

// What OK or Reload on the fill panel comes to before any byte moves.
struct FillPlan {
  enum class Kind {
    Refused,          // `message` says why; the panel stays open, nothing changes
    EndRewritten,     // End was a decimal length: `endText` is the new End, `message` says so
    FirstDifference,  // End empty: find where the run of `value` from `start` ends
    Fill,             // `count` bytes from file offset `start`
    NoWorkspace,      // `message`; the panel closes
  };
  Kind kind = Kind::Refused;
  std::string message;
  std::string endText;
  std::uint64_t start = 0;  // file offset (base address taken off)
  std::uint64_t count = 0;
  std::uint8_t value = 0;
};

// Checks the fields in the order the user is told about them: the fill value,
// Start, End, Start against the base address, Start against End, End against
// the last byte of the last page, and finally whether a workspace is open.
FillPlan planFill(const FillFields& fields, std::uint32_t baseAddress, std::uint32_t scrollRange,
                  bool workspaceOpen);

// The file offsets the integrity check runs between for the Start and End
// of the fill panel (base address taken off; an End below the base is 0).
// Refused when Start lies below the base address or no workspace is open.
struct CheckRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};
Outcome<CheckRange> planIntegrityCheck(AddressSpan span, std::uint32_t baseAddress,
                                       bool workspaceOpen);

// Writes `count` bytes of `value` into `target` from `start`.
StreamResult fillBytes(ByteSource& target, std::uint64_t start, std::uint64_t count,
                       std::uint8_t value, const LongRun& run = {});

// The file offset of the first byte from `start` on that is not `value`;
// nothing when the rest of the source is all `value`.
std::optional<std::uint64_t> firstDifference(ByteSource& source, std::uint64_t start,
                                             std::uint8_t value, const LongRun& run = {});

// The integrity check: the reference and the working copy compared from
// file offset `start` in 4096-byte steps while a step begins below `end`
// (the first step always runs). Every differing offset goes to `onDifference`
// with the byte of each file there.
// Where a file ends inside the compared range, the bytes both files have are
// still compared; `endedApart` tells whether they end at different places,
// with the byte counts of that last 4096-byte step.
struct IntegrityResult {
  std::uint64_t differences = 0;
  bool endedApart = false;
  std::uint64_t referenceCount = 0;
  std::uint64_t workingCount = 0;
  bool cancelled = false;
  int readError = 0;
  // "Integrity Check Done" or the "Read Error" text with the two counts.
  std::string closingText() const;
};
using DifferenceSink =
    std::function<void(std::uint64_t offset, std::uint8_t reference, std::uint8_t working)>;
inline constexpr std::uint64_t kIntegrityStep = 4096;
IntegrityResult compareFiles(ByteSource& reference, ByteSource& working, std::uint64_t start,
                             std::uint64_t end, const DifferenceSink& onDifference,
                             const LongRun& run = {}, std::size_t blockSize = kStreamBlock);

}  // namespace quorix
