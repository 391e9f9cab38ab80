/*
 * Reduces raw mouse and touch events to one pointer. mouseHeld_ and finger_ say who holds it, and
 * at most one is set, since a press is refused while either is. translate picks the handler by
 * source and adds the viewport position to whatever passes.
 */
#include "platform/window/primary_pointer.h"

namespace platform {

std::optional<PointerEvent::Kind> PrimaryPointer::mouse(const RawPointer& raw) {
  using K = PointerEvent::Kind;
  switch (raw.action) {
    case RawPointer::Action::Down:
      if (raw.button != 1 || finger_ || mouseHeld_) return std::nullopt;
      mouseHeld_ = true;
      return K::Down;
    case RawPointer::Action::Move:
      // Moves pass with no button held, so hovering reaches the game.
      if (finger_) return std::nullopt;
      return K::Move;
    case RawPointer::Action::Up:
      // Drops the release of a press that was refused, such as one made during a touch.
      if (raw.button != 1 || !mouseHeld_) return std::nullopt;
      mouseHeld_ = false;
      return K::Up;
  }
  return std::nullopt;
}

std::optional<PointerEvent::Kind> PrimaryPointer::touch(const RawPointer& raw) {
  using K = PointerEvent::Kind;
  switch (raw.action) {
    case RawPointer::Action::Down:
      if (finger_ || mouseHeld_) return std::nullopt;
      finger_ = raw.finger;
      return K::Down;
    case RawPointer::Action::Move:
      // An empty finger_ equals no id, so moves of untracked fingers are dropped. A second finger
      // stays ignored after the first lifts, until it presses again.
      if (finger_ != raw.finger) return std::nullopt;
      return K::Move;
    case RawPointer::Action::Up:
      if (finger_ != raw.finger) return std::nullopt;
      finger_.reset();
      return K::Up;
  }
  return std::nullopt;
}

std::optional<PointerEvent> PrimaryPointer::translate(const RawPointer& raw, const ViewportMapping& m) {
  std::optional<PointerEvent::Kind> kind;
  Vec2 at;
  switch (raw.source) {
    case RawPointer::Source::TouchMouse:
      return std::nullopt;
    case RawPointer::Source::Mouse:
      kind = mouse(raw);
      at = m.toViewport(raw.x, raw.y);
      break;
    case RawPointer::Source::Finger:
      kind = touch(raw);
      // Scales fractions to window units: 0.5 across an 800-wide window is 400.
      at = m.toViewport(raw.x * static_cast<float>(m.windowW), raw.y * static_cast<float>(m.windowH));
      break;
  }
  if (!kind) return std::nullopt;
  return PointerEvent{*kind, at};
}

}  // namespace platform
