// The primary pointer (left mouse button or a finger): held, pressed this frame, released this
// frame, and its screen position in pixels (origin bottom-left).
#pragma once

#include <utility>
#include <vector>

#include "platform/math.h"

namespace platform {

struct PointerEvent {
  enum class Kind { Down, Move, Up } kind;
  Vec2 position;
};

class Input {
 public:
  bool held() const { return held_; }
  bool pressedThisFrame() const { return pressed_; }
  bool releasedThisFrame() const { return released_; }
  Vec2 position() const { return position_; }
  // Where the pointer will be once the queued events are applied.
  Vec2 queuedPosition() const { return queue_.empty() ? position_ : queue_.back().position; }

  // Queues an event for the next frame.
  void push(const PointerEvent& e) { queue_.push_back(e); }
  // Starts a frame: clears the per-frame flags and answers the queued events.
  std::vector<PointerEvent> beginFrame() {
    pressed_ = released_ = false;
    return std::exchange(queue_, {});
  }
  void apply(const PointerEvent& e) {
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) {
      held_ = true;
      pressed_ = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      if (held_) released_ = true;
      held_ = false;
    }
  }

 private:
  bool held_ = false, pressed_ = false, released_ = false;
  Vec2 position_;
  std::vector<PointerEvent> queue_;
};

}  // namespace platform
