/*
 * Translates SDL controller events into key events and tracks which mapped buttons are down on
 * each pad. handle() opens and closes pads as device events arrive, and records presses and
 * releases in held_. A removed pad sends no button releases of its own accord here, so
 * releasesOf() builds them from held_. Both maps are keyed by SDL's joystick instance id.
 */
#include "platform/window/game_pads.h"

#include <SDL2/SDL.h>

namespace platform {

GamePads::GamePads() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

// Pads are closed before the subsystem that owns them is shut down.
GamePads::~GamePads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<KeyAction> GamePads::actionOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyAction::Tap;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyAction::Close;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyAction::Left;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyAction::Right;
    default:
      return std::nullopt;
  }
}

// Pad 2, button 5 gives 100 + 2 * 32 + 5 = 169; the highest number is 100 + 15 * 32 + 31 = 611.
// The unsigned cast keeps the slot from going negative.
int GamePads::sourceOf(std::int32_t pad, int button) {
  // Keyboard keys use the numbers below 100; each pad has a block of 32 buttons after them.
  const int slot = static_cast<int>(static_cast<std::uint32_t>(pad) % 16u);
  return 100 + slot * 32 + (button & 31);
}

// The pad's record is erased once its releases are built, so a second call returns an empty list.
// Removal in handle() leaves held_ alone, so this also works after the pad has been closed.
std::vector<KeyEvent> GamePads::releasesOf(std::int32_t pad, double time) {
  std::vector<KeyEvent> out;
  auto it = held_.find(pad);
  if (it == held_.end()) return out;
  for (const auto& [button, action] : it->second)
    out.emplace_back(action, sourceOf(pad, button), false, time);
  held_.erase(it);
  return out;
}

std::optional<KeyEvent> GamePads::handle(const SDL_Event& e, double time) {
  if (!started_) return std::nullopt;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // In an added event `which` is a device index, while in the removed and button events it is
      // the instance id; hence the id is looked up after opening.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // SDL counts opens of the same controller, so closing a repeated one just gives back the
        // extra count and the stored pointer stays open.
        if (pads_.count(id))
          SDL_GameControllerClose(pad);
        else
          pads_[id] = pad;
      }
      return std::nullopt;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      return std::nullopt;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto action = actionOf(e.cbutton.button);
      if (!action) return std::nullopt;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      auto& held = held_[e.cbutton.which];
      // A button let go leaves the record, so releasesOf() does not release it a second time.
      if (down)
        held[e.cbutton.button] = *action;
      else
        held.erase(e.cbutton.button);
      return KeyEvent{*action, sourceOf(e.cbutton.which, e.cbutton.button), down, time};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace platform
