// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "GuardMessage.h"

namespace quorix {

// A ring of 128 GuardMessage slots; one slot always stays free, so at most
// 127 messages wait. Single producer, single consumer: a slot is fully written
// before the write index moves past it and fully read before the read index
// does (release/acquire on the indices).
class MessageRing {
public:
  static constexpr uint32_t kSlots = 128;

  int32_t post(const GuardMessage& message);  // slot index, or -1 when full
  int32_t fetch(GuardMessage& out);           // slot index, or -1 when empty
  bool empty() const;

private:
  std::array<GuardMessage, kSlots> slots_{};
  std::atomic<uint32_t> readIndex_{0};
  std::atomic<uint32_t> writeIndex_{0};
};

// The reply queue has two producers (the guard and the window's rejection
// replies), so posts are serialised; the single consumer needs no lock. A
// reply that finds the ring full is counted, so the window can say that
// console lines were lost.
class ReplyQueue {
public:
  int32_t post(const GuardMessage& message) {
    std::lock_guard<std::mutex> lock(postMutex_);
    const int32_t slot = ring_.post(message);
    if (slot < 0) dropped_.fetch_add(1);
    return slot;
  }
  int32_t fetch(GuardMessage& out) { return ring_.fetch(out); }
  bool empty() const { return ring_.empty(); }
  uint64_t dropped() const { return dropped_.load(); }

private:
  std::mutex postMutex_;
  MessageRing ring_;
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace quorix
