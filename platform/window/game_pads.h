// Game pads: every pad connected is opened; its buttons play as keys. The main (south) button
// taps, the east button closes a window, the shoulders and the d-pad's left and right are the
// stage arrows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class GamePads {
 public:
  GamePads();
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // Opens and closes pads as they come and go; answers the key event a button makes, if any.
  // `time` is the moment the event happened on the frames' clock.
  std::optional<KeyEvent> handle(const SDL_Event& e, double time);
  // The releases of every button held on a pad that went away.
  std::vector<KeyEvent> releasesOf(std::int32_t pad, double time);
  std::size_t connected() const { return pads_.size(); }

  // The action of a pad button (SDL's button numbers), if it plays.
  static std::optional<KeyAction> actionOf(int button);
  // A source number per pad and button, above the keyboard's.
  static int sourceOf(std::int32_t pad, int button);

 private:
  bool started_ = false;
  std::map<std::int32_t, _SDL_GameController*> pads_;
  std::map<std::int32_t, std::map<int, KeyAction>> held_;
};

}  // namespace platform
