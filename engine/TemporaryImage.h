// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "ByteSource.h"

namespace quorix {

// The temporary image is a raw image file (no header: byte offset o holds the
// byte at flash base + o), read and written through a FileByteSource.
//
// One the write job has to start from scratch is 2 MiB of the word
// 0x12345678 (little-endian), so nothing in it looks like real flash.
inline constexpr uint32_t kTemporaryImageFillWord = 0x12345678;
inline constexpr uint32_t kTemporaryImageFillSize = 0x200000;
IoStatus createFilledTemporaryImage(const std::string& path);

}  // namespace quorix
