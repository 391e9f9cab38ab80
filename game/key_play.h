// KeyPlay: where the keyboard's and the pad's actions land on the game scene at this moment.
// A key plays as a pointer pressed on that point and released there, so a key press is judged
// and clicked exactly as a tap is: the tap key lands on the window's button while a window is
// open, on the start panel before a game, on the target's centre during the countdown and on
// the restart button of the result; the arrow keys are the stage arrows (holding a key holds
// the arrow); the close key presses the open window's close button.
#pragma once

#include <optional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/input.h"

namespace game {

class GameScript;

class KeyPlay : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(KeyPlay)

  // A window of the start screen and the buttons the tap and close keys press on it; the
  // earlier in the list, the higher the window (the first open one answers).
  struct Window {
    platform::GameObject* window = nullptr;
    platform::GameObject* tapButton = nullptr;
    platform::GameObject* closeButton = nullptr;
    platform::GameObject* pageButton = nullptr;  // the arrow keys turn its pages (none: no pages)
  };
  std::vector<Window> windows;
  platform::GameObject* leftArrow = nullptr;
  platform::GameObject* rightArrow = nullptr;
  GameScript* game = nullptr;

  void awake() override;
  // The screen point an action lands on now; none when the screen offers nothing for it.
  std::optional<platform::Vec2> target(platform::KeyAction action) const;
  void inspect(platform::Fields& f) const override;
};

}  // namespace game
