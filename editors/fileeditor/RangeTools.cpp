// SPDX-License-Identifier: GPL-2.0-or-later
#include "RangeTools.h"

#include <cstring>
#include <memory>
#include <vector>

#include "EditorTexts.h"
#include "HexField.h"
#include "HexText.h"

namespace quorix {

// Checks the fields in a fixed order and stops at the first problem, which sets only the message;
// offsets in the plan are taken from the base address.
FillPlan planFill(const FillFields& fields, std::uint32_t baseAddress, std::uint32_t scrollRange,
                  bool workspaceOpen) {
  FillPlan plan;
  const auto value = parseHexField(fields.value);
  if (!value) {
    plan.message = editor_text::kInvalidFillValue;
    return plan;
  }
  // Only the low byte of the parsed value is kept, so a value of 1FF fills with FF.
  plan.value = static_cast<std::uint8_t>(*value);
  const auto start = parseHexField(fields.start);
  if (!start) {
    plan.message = editor_text::kInvalidStart;
    return plan;
  }
  // With no end given, the plan searches from start for the first byte that differs from the value
  // instead of filling.
  if (fields.end.empty()) {
    if (*start < baseAddress) {
      plan.message = editor_text::kStartBelowBase;
    } else if (!workspaceOpen) {
      plan.kind = FillPlan::Kind::NoWorkspace;
      plan.message = editor_text::kNoWorkspace;
    } else {
      plan.kind = FillPlan::Kind::FirstDifference;
      plan.start = *start - baseAddress;
    }
    return plan;
  }
  const auto end = parseHexField(fields.end);
  if (!end) {
    plan.message = editor_text::kInvalidEnd;
    return plan;
  }
  if (*start < baseAddress) {
    plan.message = editor_text::kStartBelowBase;
    return plan;
  }
  // Example: start 1000 and End text "20" compare as hex 1000 > 20; read as decimal 20, the end
  // becomes 0x1000 + 20 - 1 = 00001013.
  if (*start > *end) {
    // The End field held a length in decimal: it becomes the last address.
    const auto length = parseDecimalField(fields.end);
    if (!length) {
      plan.message = notDecimalText(fields.end);
      return plan;
    }
    plan.kind = FillPlan::Kind::EndRewritten;
    plan.endText = hex8(static_cast<std::uint32_t>(*start + *length - 1));
    plan.message = editor_text::kStartAboveEnd;
    return plan;
  }
  // The last page starts scrollRange lines in and holds 256 bytes; a scroll range of 10 gives 160
  // + 255 = 415 as the last reachable offset.
  const std::uint64_t lastByte = std::uint64_t{scrollRange} * 16 + 255;
  // This is reached only with base <= start <= end, so end - base cannot wrap.
  if (std::uint64_t{*end - baseAddress} > lastByte) {
    plan.message = editor_text::kEndBeyondWorkspace;
    return plan;
  }
  if (!workspaceOpen) {
    plan.kind = FillPlan::Kind::NoWorkspace;
    plan.message = editor_text::kNoWorkspace;
    return plan;
  }
  plan.kind = FillPlan::Kind::Fill;
  plan.start = *start - baseAddress;
  // Both ends count: start 10 and end 1F fill 16 bytes.
  plan.count = std::uint64_t{*end - *start} + 1;
  return plan;
}

// Gives the span as offsets from the base; a last address below the base becomes offset 0.
Outcome<CheckRange> planIntegrityCheck(AddressSpan span, std::uint32_t baseAddress,
                                       bool workspaceOpen) {
  if (span.first < baseAddress) return Failure{editor_text::kStartBelowBase};
  if (!workspaceOpen) return Failure{editor_text::kNoWorkspace};
  return CheckRange{span.first - baseAddress,
                    span.last >= baseAddress ? span.last - baseAddress : 0};
}

// Writes from one buffer filled once, in blocks of at most kStreamBlock; a zero count writes
// nothing. The count includes the bytes of a write that partly failed, and a failure with no
// system code is reported as EIO.
StreamResult fillBytes(ByteSource& target, std::uint64_t start, std::uint64_t count,
                       std::uint8_t value, const LongRun& run) {
  StreamResult result;
  const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(count, kStreamBlock));
  std::vector<std::uint8_t> bytes(block, value);
  while (result.count < count) {
    if (run.cancelled()) {
      result.cancelled = true;
      break;
    }
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(block, count - result.count));
    const Transfer put = target.writeAt(start + result.count, bytes.data(), n);
    result.count += put.count;
    if (!put) {
      result.status = IoStatus::failure(put.systemError != 0 ? put.systemError : EIO);
      break;
    }
    run.report(result.count, count);
  }
  return result;
}

// Returns the file offset of the first byte from start that is not value, or nothing when the
// source ends, a read comes back short, or the run is cancelled.
std::optional<std::uint64_t> firstDifference(ByteSource& source, std::uint64_t start,
                                             std::uint8_t value, const LongRun& run) {
  std::vector<std::uint8_t> block(kStreamBlock);
  const std::uint64_t total = source.size().value_or(0);
  for (std::uint64_t at = start;;) {
    if (run.cancelled()) return std::nullopt;
    const Transfer got = source.readAt(at, block.data(), block.size());
    for (std::size_t i = 0; i < got.count; ++i)
      if (block[i] != value) return at + i;
    at += got.count;
    run.report(at - start, total > start ? total - start : 0);
    if (got.count < block.size()) return std::nullopt;
  }
}

std::string IntegrityResult::closingText() const {
  return endedApart ? readErrorText(referenceCount, workingCount) : editor_text::kIntegrityDone;
}

namespace {

// Example: a count of 600 is checked as stretches of 256, 256 and 88 bytes, and each differing
// byte is reported with its file offset, reference byte first.
void reportDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t count,
                       std::uint64_t offset, IntegrityResult& result,
                       const DifferenceSink& onDifference) {
  // Whole runs that agree are passed by memcmp; only a differing stretch is
  // looked at byte by byte.
  constexpr std::size_t kStretch = 256;
  for (std::size_t at = 0; at < count; at += kStretch) {
    const std::size_t n = std::min(kStretch, count - at);
    if (std::memcmp(a + at, b + at, n) == 0) continue;
    for (std::size_t i = at; i < at + n; ++i)
      if (a[i] != b[i]) {
        ++result.differences;
        onDifference(offset + i, a[i], b[i]);
      }
  }
}

}  // namespace

// Compares whole steps of kIntegrityStep; when either file ends inside the range, comparing stops
// where the shorter file ends, and the step where it ends records how many bytes each file has in
// it.
IntegrityResult compareFiles(ByteSource& reference, ByteSource& working, std::uint64_t start,
                             std::uint64_t end, const DifferenceSink& onDifference,
                             const LongRun& run, std::size_t blockSize) {
  IntegrityResult result;
  const std::uint64_t referenceSize = reference.size().value_or(0);
  const std::uint64_t workingSize = working.size().value_or(0);
  // The steps that run: the first, and every further one that begins below `end`.
  const std::uint64_t steps = end > start ? (end - start + kIntegrityStep - 1) / kIntegrityStep : 1;
  // Example: an end 2.5 steps past start gives 3 steps; an end not above start still runs one
  // step.
  const std::uint64_t rangeEnd = start + steps * kIntegrityStep;
  // The first step that is not full in one of the files is the last one.
  const std::uint64_t common = std::min(referenceSize, workingSize);
  std::uint64_t compareEnd = rangeEnd;
  if (common < rangeEnd) {
    // Example: start 0, reference 1.5 steps long, working copy at least 2 steps: the short step
    // has index 1, the reference has half a step in it and the working copy a full one, so
    // endedApart is set and comparing stops at 1.5 steps.
    const std::uint64_t shortStep =
        common <= start ? 0 : (common - start) / kIntegrityStep;  // index of the short step
    const std::uint64_t stepStart = start + shortStep * kIntegrityStep;
    auto countIn = [&](std::uint64_t size) {
      return size <= stepStart ? 0 : std::min<std::uint64_t>(size - stepStart, kIntegrityStep);
    };
    result.referenceCount = countIn(referenceSize);
    result.workingCount = countIn(workingSize);
    result.endedApart = result.referenceCount != result.workingCount;
    // The max keeps compareEnd at start when both files end before it, so the loop does not run.
    compareEnd = std::max(common, start);
  }

  std::vector<std::uint8_t> a(blockSize), b(blockSize);
  for (std::uint64_t at = start; at < compareEnd;) {
    if (run.cancelled()) {
      result.cancelled = true;
      return result;
    }
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, compareEnd - at));
    const Transfer ra = reference.readAt(at, a.data(), n);
    const Transfer rb = working.readAt(at, b.data(), n);
    if (ra.end == TransferEnd::Failed || rb.end == TransferEnd::Failed) {
      result.readError = ra.end == TransferEnd::Failed ? ra.systemError : rb.systemError;
      return result;
    }
    // A file that changed size under us: compare what both still have.
    const std::size_t both = std::min(ra.count, rb.count);
    reportDifferences(a.data(), b.data(), both, at, result, onDifference);
    at += n;
    run.report(at - start, compareEnd - start);
    // A read that came back short in either file ends the comparison after the bytes both reads
    // returned.
    if (both < n) break;
  }
  return result;
}

}  // namespace quorix
