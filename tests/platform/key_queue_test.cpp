// The displaying hosts' key queue: first in, first out across the ring's end, keys beyond its
// room dropped rather than overwriting the unread ones, and emptied at once.
#include "platform/key_queue.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::KeyEvent;
using platform::KeyQueue;

KeyEvent Nth(std::size_t n) { return {static_cast<std::uint8_t>(n % 251), static_cast<std::uint8_t>(n / 251)}; }

TEST(KeyQueue, KeysComeOutInTheirOrderAcrossTheRingsEnd) {
  KeyQueue queue;
  std::size_t in = 0, out = 0;
  // Three keys in, two out, many times over: the ring wraps around several times.
  for (int round = 0; round < 3 * static_cast<int>(KeyQueue::kCapacity); ++round) {
    for (int k = 0; k < 3 && in - out < KeyQueue::kCapacity; ++k) queue.Push(Nth(in++));
    for (int k = 0; k < 2; ++k) {
      ASSERT_FALSE(queue.Empty());
      ASSERT_EQ(queue.Pop(), Nth(out++)) << "round " << round;
    }
  }
  while (out < in) ASSERT_EQ(queue.Pop(), Nth(out++));
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueue, AFullQueueDropsTheNewKeyAndClearEmptiesIt) {
  KeyQueue queue;
  for (std::size_t n = 0; n <= KeyQueue::kCapacity; ++n) queue.Push(Nth(n));
  for (std::size_t n = 0; n < KeyQueue::kCapacity; ++n) ASSERT_EQ(queue.Pop(), Nth(n));
  EXPECT_TRUE(queue.Empty()) << "the key beyond the room was kept";
  queue.Push(Nth(1));
  queue.Push(Nth(2));
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  queue.Push(Nth(3));
  EXPECT_EQ(queue.Pop(), Nth(3));
}

}  // namespace
