// The one pointer the game sees: the left mouse button or the first finger down, whichever
// came first. Mouse events that SDL made up from touches are dropped, so a tap counts once.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input.h"
#include "platform/window/letterbox.h"

namespace platform {

// A pointer event as the windowing system reports it.
struct RawPointer {
  enum class Source { Mouse, TouchMouse, Finger } source = Source::Mouse;
  enum class Action { Down, Move, Up } action = Action::Down;
  int button = 1;           // mouse: 1 is the left button
  std::int64_t finger = 0;  // finger: its id
  float x = 0, y = 0;       // mouse: window units from the top-left; finger: 0..1 across the window
};

class PrimaryPointer {
 public:
  // The game's event for a raw one, in viewport pixels; nullopt when it is not the primary pointer.
  std::optional<PointerEvent> translate(const RawPointer& raw, const ViewportMapping& mapping);
  bool held() const { return mouseHeld_ || finger_.has_value(); }

 private:
  bool mouseHeld_ = false;
  std::optional<std::int64_t> finger_;

  std::optional<PointerEvent::Kind> mouse(const RawPointer& raw);
  std::optional<PointerEvent::Kind> touch(const RawPointer& raw);
};

}  // namespace platform
