// Pointer input (mouse or touch) and the on-screen controls, for the screens that take them
// beside the keys: only the set-up view, so the old screens stay keyboard-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/keys.h"

namespace platform {

// A press, a move while pressed, or a release. x, y in picture pixels (the framebuffer's
// coordinates), fractional at the window's or page's own resolution; they may lie outside the
// picture while a drag goes on.
struct PointerEvent {
  enum class Kind : std::uint8_t { Down, Move, Up };
  Kind kind = Kind::Down;
  float x = 0.0F;
  float y = 0.0F;
  friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

// Queues a pointer event for a screen that reads them: a move after a waiting move replaces it,
// so that a slow screen never lags behind a drag; beyond `most` waiting, the event is dropped.
inline void QueuePointer(std::deque<PointerEvent>& waiting, const PointerEvent& event, std::size_t most) {
  if (event.kind == PointerEvent::Kind::Move && !waiting.empty() && waiting.back().kind == PointerEvent::Kind::Move) {
    waiting.back() = event;
  } else if (waiting.size() < most) {
    waiting.push_back(event);
  }
}

// What a host hands over from WaitInput: a key, or (pointer true) a pointer event.
struct InputEvent {
  bool pointer = false;
  KeyEvent key;
  PointerEvent point;
};

// A control the host shows (a button in the window's strip, in the page's touch row): clicking
// or tapping it delivers `key` as if typed. `label`: UTF-8, short (Danish).
struct Control {
  std::string label;
  KeyEvent key;
  friend bool operator==(const Control&, const Control&) = default;
};

}  // namespace platform
