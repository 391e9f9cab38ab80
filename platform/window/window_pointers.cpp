/*
 * Turns raw mouse and finger events into game pointer events, remembering which presses are down.
 * translate sends each event to mouse or touch, which update that memory and may reject it, then
 * maps the position into the viewport. Because of the memory, each raw event should pass through
 * once and in order.
 */
#include "platform/window/window_pointers.h"

#include <set>

namespace platform {

std::optional<PointerEvent::Kind> WindowPointers::mouse(const RawPointer& raw) {
  using K = PointerEvent::Kind;
  switch (raw.action) {
    case RawPointer::Action::Down:
      // Only the left button counts, and a second press while it is held is dropped.
      if (raw.button != 1 || mouseHeld_) return std::nullopt;
      mouseHeld_ = true;
      return K::Down;
    case RawPointer::Action::Move:
      return K::Move;
    case RawPointer::Action::Up:
      if (raw.button != 1 || !mouseHeld_) return std::nullopt;
      mouseHeld_ = false;
      return K::Up;
  }
  return std::nullopt;
}

std::optional<PointerEvent::Kind> WindowPointers::touch(const RawPointer& raw, int& pointer) {
  using K = PointerEvent::Kind;
  auto it = fingers_.find(raw.finger);
  switch (raw.action) {
    case RawPointer::Action::Down: {
      if (it != fingers_.end()) {
        // Down twice without an up between: the same press goes on (the engine ends the first).
        pointer = it->second;
        return K::Down;
      }
      if (fingers_.size() >= kMaxFingers) return std::nullopt;
      std::set<int> taken;
      // With pointers 1 and 3 taken, the search below gives the new finger 2.
      for (const auto& [id, n] : fingers_) taken.insert(n);
      pointer = 1;
      while (taken.count(pointer)) ++pointer;
      fingers_[raw.finger] = pointer;
      return K::Down;
    }
    case RawPointer::Action::Move:
      // Unknown fingers, such as those refused over the limit or forgotten by reset, stay silent
      // until their next press.
      if (it == fingers_.end()) return std::nullopt;
      pointer = it->second;
      return K::Move;
    case RawPointer::Action::Up:
      if (it == fingers_.end()) return std::nullopt;
      pointer = it->second;
      fingers_.erase(it);
      return K::Up;
  }
  return std::nullopt;
}

std::optional<PointerEvent> WindowPointers::translate(const RawPointer& raw, const ViewportMapping& m) {
  std::optional<PointerEvent::Kind> kind;
  Vec2 at;
  int pointer = 0;
  switch (raw.source) {
    case RawPointer::Source::TouchMouse:
      return std::nullopt;
    case RawPointer::Source::Mouse:
      kind = mouse(raw);
      at = m.toViewport(raw.x, raw.y);
      break;
    case RawPointer::Source::Finger:
      kind = touch(raw, pointer);
      // Fractions become window units first: 0.5 across a 540 wide window is 270.
      at = m.toViewport(raw.x * static_cast<float>(m.windowW), raw.y * static_cast<float>(m.windowH));
      break;
  }
  if (!kind) return std::nullopt;
  return PointerEvent{*kind, at, pointer, raw.time};
}

void WindowPointers::reset() {
  mouseHeld_ = false;
  fingers_.clear();
}

}  // namespace platform
