// Pointer input: the mouse and every touch finger, each its own pointer with its own press and
// release, and the keys and pad buttons that play as pointers. Events carry the time they
// happened, so that a tap made between two frames can be judged at its own moment.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math.h"

namespace platform {

struct PointerEvent {
  // Cancel: the press ends without a click (the window lost the focus, the system took the
  // finger); its pointer-up hooks still run, so every press hears its release.
  enum class Kind { Down, Move, Up, Cancel };

  PointerEvent() = default;
  PointerEvent(Kind k, Vec2 at, int pointerNumber = 0, std::optional<double> when = std::nullopt)
      : kind(k), position(at), pointer(pointerNumber), time(when) {}

  Kind kind = Kind::Down;
  Vec2 position;
  // 0 is the mouse (and the console's default); fingers and keys have numbers of their own.
  int pointer = 0;
  // When it happened, in seconds on the clock that frames are started by (Engine::frame). None:
  // at the start of the frame that handles it, as if that frame had sampled it.
  std::optional<double> time;
};

// A Cancel with this pointer ends every press held, keys included.
inline constexpr int kAllPointers = -1;
// Fingers and console pointers are numbered below this; keys press pointers of their own,
// numbered from here by the key's source number.
inline constexpr int kKeyPointerBase = 1000;
// Presses held at once beyond this many are refused (a storm of made-up fingers).
inline constexpr std::size_t kMaxHeldPointers = 32;

// What a key asks for; the game says where that lands (Engine::keyTarget).
enum class KeyAction { Tap, Left, Right, Close };

// A key or pad button going down or up. `source` tells keys apart (Space and Enter both tap, but
// each is held on its own); a down while the same source is held is a repeat and adds nothing.
struct KeyEvent {
  KeyEvent() = default;
  KeyEvent(KeyAction a, int src, bool isDown, std::optional<double> when = std::nullopt)
      : action(a), source(src), down(isDown), time(when) {}

  KeyAction action = KeyAction::Tap;
  int source = 0;
  bool down = true;
  std::optional<double> time;
};

using InputEvent = std::variant<PointerEvent, KeyEvent>;

class Input {
 public:
  // Any pointer held; pressed or released this frame; the position of the last pointer event.
  bool held() const { return !held_.empty(); }
  bool held(int pointer) const { return held_.count(pointer) != 0; }
  bool pressedThisFrame() const { return pressed_; }
  bool releasedThisFrame() const { return released_; }
  Vec2 position() const { return position_; }
  // The pointers held now, with their positions.
  const std::map<int, Vec2>& heldPointers() const { return held_; }
  // Where a pointer will be once the queued events are applied (the last position known).
  Vec2 queuedPosition(int pointer = 0) const;

  // Unscaled seconds from the start of the previous frame to the moment of the event being
  // handled now; 0 outside event handling and for events without a time.
  double sinceLastFrame() const { return sinceLastFrame_; }
  void setSinceLastFrame(double s) { sinceLastFrame_ = s; }

  // Queues an event for the next frame.
  void push(const PointerEvent& e) { queue_.emplace_back(e); }
  void push(const KeyEvent& e) { queue_.emplace_back(e); }
  std::size_t queued() const { return queue_.size(); }
  // Starts a frame: clears the per-frame flags and answers the queued events.
  std::vector<InputEvent> beginFrame() {
    pressed_ = released_ = false;
    return std::exchange(queue_, {});
  }
  void apply(const PointerEvent& e);

  // Keys held: the point each one's press went down at (none when nothing took the press).
  bool keyHeld(int source) const { return keys_.count(source) != 0; }
  void keyDown(int source, std::optional<Vec2> at) { keys_[source] = at; }
  std::optional<Vec2> keyUp(int source);
  std::vector<int> keysHeld() const;

 private:
  std::map<int, Vec2> held_;
  bool pressed_ = false, released_ = false;
  Vec2 position_;
  int lastPointer_ = 0;
  double sinceLastFrame_ = 0;
  std::vector<InputEvent> queue_;
  std::map<int, std::optional<Vec2>> keys_;
};

}  // namespace platform
