// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "MessageQueue.h"

namespace quorix {

// Tests the message containers. A MessageRing holds at most 127 messages. post returns the slot
// index or -1 when the ring is full; fetch returns slot indices in FIFO order, or -1 when empty
// without touching the destination. Indices run up to 127 and then wrap to 0. A ReplyQueue counts
// what a full queue drops and keeps records whole when two threads post at once.
// GuardMessage::withText cuts text to 100 characters and stores the length in text[0].
TEST(MessageRing, HoldsAtMost127AndKeepsOrder) {
  MessageRing ring;
  for (int i = 0; i < 127; ++i) {
    GuardMessage m;
    m.value = static_cast<uint32_t>(i);
    EXPECT_EQ(ring.post(m), i);
  }
  EXPECT_EQ(ring.post(GuardMessage{}), -1);
  for (int i = 0; i < 127; ++i) {
    GuardMessage out;
    ASSERT_EQ(ring.fetch(out), i);
    EXPECT_EQ(out.value, static_cast<uint32_t>(i));
  }
}

TEST(ReplyQueue, CountsWhatAFullQueueDrops) {
  ReplyQueue queue;
  for (int i = 0; i < 130; ++i) queue.post(GuardMessage{});
  // 130 posts into 127 slots drop 3. A post after one fetch fits, so the count stays at 3.
  EXPECT_EQ(queue.dropped(), 3u);
  GuardMessage out;
  queue.fetch(out);
  queue.post(GuardMessage{});
  EXPECT_EQ(queue.dropped(), 3u);
}

TEST(MessageRing, FetchFromEmptyLeavesDestinationAlone) {
  MessageRing ring;
  GuardMessage out = GuardMessage::withText("untouched");
  EXPECT_EQ(ring.fetch(out), -1);
  EXPECT_EQ(out.getText(), "untouched");
}

TEST(MessageRing, IndicesWrapFrom127To0) {
  MessageRing ring;
  GuardMessage m, out;
  for (int i = 0; i < 127; ++i) {
    ring.post(m);
    ring.fetch(out);
  }
  // After 127 post/fetch pairs the next slot is 127, and the one after it wraps to 0.
  EXPECT_EQ(ring.post(m), 127);
  EXPECT_EQ(ring.post(m), 0);
  EXPECT_EQ(ring.fetch(out), 127);
  EXPECT_EQ(ring.fetch(out), 0);
  EXPECT_TRUE(ring.empty());
}

TEST(GuardMessage, TextIsCutTo100AndLengthPrefixed) {
  GuardMessage m = GuardMessage::withText(std::string(150, 'x'));
  EXPECT_EQ(m.text[0], 100);
  EXPECT_EQ(m.getText(), std::string(100, 'x'));
  EXPECT_EQ(m.param, 0);
  EXPECT_EQ(m.control, 0u);
}

TEST(ReplyQueue, TwoProducersNeverInterleaveARecord) {
  ReplyQueue queue;
  auto produce = [&](char c) {
    for (int i = 0; i < 60; ++i) queue.post(GuardMessage::withText(std::string(100, c)));
  };
  std::thread a(produce, 'a'), b(produce, 'b');
  a.join();
  b.join();
  GuardMessage out;
  int count = 0;
  while (queue.fetch(out) >= 0) {
    const std::string text = out.getText();
    EXPECT_TRUE(text == std::string(100, 'a') || text == std::string(100, 'b'));
    ++count;
  }
  EXPECT_EQ(count, 120);
}

}  // namespace quorix
