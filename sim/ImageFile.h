// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorix {

// Raw image files that keep a simulated receiver's memory across runs.

// The file's bytes; std::nullopt when it does not exist yet. A file of another
// size than expected, or one that cannot be read, throws std::runtime_error
// naming the file: loading half an image would silently corrupt the receiver.
std::optional<std::vector<uint8_t>> loadImageFile(const std::string& path, size_t expectedSize);

// Writes into a temporary file beside the target and renames it over the
// target, so an interrupted save never leaves a truncated image behind.
// Throws std::runtime_error naming the file when anything fails.
void saveImageFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace quorix
