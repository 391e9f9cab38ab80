// The pointers the game sees from a window: the left mouse button is pointer 0 and every touch
// finger is a pointer of its own, numbered from 1 while it is down (the lowest number free).
// Mouse events that SDL made up from touches are dropped, so a tap counts once.
#pragma once

#include <cstdint>
#include <map>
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
  std::optional<double> time = std::nullopt;  // when it happened, on the frames' clock
};

class WindowPointers {
 public:
  // Fingers down at once beyond this many are ignored (a storm of made-up touches).
  static constexpr std::size_t kMaxFingers = 24;

  // The game's event for a raw one, in viewport pixels; nullopt when the game has no use for it.
  std::optional<PointerEvent> translate(const RawPointer& raw, const ViewportMapping& mapping);
  // Forgets every press (the face has the game cancel them all).
  void reset();
  bool mouseHeld() const { return mouseHeld_; }
  std::size_t fingersDown() const { return fingers_.size(); }

 private:
  bool mouseHeld_ = false;
  std::map<std::int64_t, int> fingers_;  // finger id -> pointer number

  std::optional<PointerEvent::Kind> mouse(const RawPointer& raw);
  std::optional<PointerEvent::Kind> touch(const RawPointer& raw, int& pointer);
};

}  // namespace platform
