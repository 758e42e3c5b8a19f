// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>

namespace quorix {

// A block read (RBB) takes its whole length into memory before it saves the
// file, and a length past the memory behind its address would wrap the bus
// or read gigabytes of nothing. The receivers' memories, as one table: the
// flash windows of both hardware types (and the channel list's alias) and
// the on-chip RAM. A block that starts inside one must end inside it; one
// that starts elsewhere (registers, unmapped bus) may be no longer than the
// largest memory, and no block runs past the end of the 32-bit bus.
//
// Empty when the block fits, else why it does not, in words for the user.
std::string blockRangeRefusal(uint32_t address, uint32_t count);

}  // namespace quorix
