// The keys a displaying host has taken in and the program has not read yet. A fixed ring, so
// that queueing never allocates; a key beyond its room is dropped. The system host and the
// page's host each keep one.
#pragma once

#include <array>
#include <cstddef>

#include "platform/host.h"

namespace platform {

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 256;

  bool Empty() const { return head_ == tail_; }
  void Push(KeyEvent key) {
    if (tail_ - head_ < keys_.size()) keys_[tail_++ % keys_.size()] = key;
  }
  // The oldest key; only when not Empty().
  KeyEvent Pop() { return keys_[head_++ % keys_.size()]; }
  void Clear() { head_ = tail_; }

 private:
  std::array<KeyEvent, kCapacity> keys_{};
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};

}  // namespace platform
