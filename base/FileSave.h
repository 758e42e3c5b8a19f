// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "ByteSource.h"

namespace quorix {

// Saves `bytes` as the content of the file at `path` without ever destroying
// what stood there:
//  - an absent or regular file is written to a temporary file in the same
//    folder, flushed to the disk and renamed over it, so a failure or a crash
//    leaves the old content whole;
//  - a symbolic link is followed and its target saved that way (the link
//    stays a link);
//  - any other existing file (a device, a FIFO, a socket) is written in
//    place: it cannot be replaced, and it must not be turned into a regular
//    file. A FIFO nobody reads is refused rather than waited on.
// A file without any write permission bit (mode 0444, say) is never replaced
// nor written, whoever runs the program: the save fails with "Permission
// denied". A failed or short write is reported with the system's reason.
IoStatus saveFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace quorix
