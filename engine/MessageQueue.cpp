// SPDX-License-Identifier: GPL-2.0-or-later
#include "MessageQueue.h"

namespace quorix {

namespace {
// kSlots is a power of two, so the mask wraps: next(127) is 0.
constexpr uint32_t next(uint32_t index) { return (index + 1) & (MessageRing::kSlots - 1); }
}  // namespace

int32_t MessageRing::post(const GuardMessage& message) {
  const uint32_t write = writeIndex_.load(std::memory_order_relaxed);
  // Full when advancing would meet the reader; that meeting slot is the one kept free.
  if (next(write) == readIndex_.load(std::memory_order_acquire)) return -1;
  slots_[write] = message;
  // The release store publishes the copied slot to the consumer's acquire load of this index.
  writeIndex_.store(next(write), std::memory_order_release);
  return static_cast<int32_t>(write);
}

int32_t MessageRing::fetch(GuardMessage& out) {
  const uint32_t read = readIndex_.load(std::memory_order_relaxed);
  if (read == writeIndex_.load(std::memory_order_acquire)) return -1;
  out = slots_[read];
  // The slot is handed back to the producer only after it has been copied out.
  readIndex_.store(next(read), std::memory_order_release);
  return static_cast<int32_t>(read);
}

bool MessageRing::empty() const {
  // Only a snapshot: either index may move right after it is read.
  return readIndex_.load(std::memory_order_acquire) == writeIndex_.load(std::memory_order_acquire);
}

}  // namespace quorix
