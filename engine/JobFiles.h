#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorix {

// Whole-file access for the jobs that read or write an image in one piece.

// The file's bytes; empty optional when it is not a readable regular file.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& name);

// Replaces the file with `bytes` without ever leaving it half-written: the
// bytes go to a temporary file beside it, which is renamed over the target
// only once all of them were written and the file closed. Returns false
// (and leaves the old file as it was) when any step fails.
bool replaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace quorix
