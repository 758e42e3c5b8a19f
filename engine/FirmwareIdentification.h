// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "GuardCore.h"

namespace quorix {

// The firmware names itself in its image: the text that follows the marker
// "BEGINNING_ID", up to the next zero byte.
inline constexpr char kFirmwareIdMarker[] = "BEGINNING_ID";

// Searches the image file in 4096-byte chunks; the marker and the text may
// straddle chunk boundaries. Returns the text (at most 100 characters are
// kept), or nothing when the file cannot be read, has no marker, or ends
// before the zero byte.
std::optional<std::string> findFirmwareIdentification(const std::string& imagePath);
// The same search in bytes held in memory.
std::optional<std::string> findFirmwareIdentificationIn(std::span<const uint8_t> bytes);

// Posts and raises FirmwareId with the text found, or "Unknown Firmware".
void reportFirmwareIdentification(GuardCore& core, const std::string& imagePath);

}  // namespace quorix
