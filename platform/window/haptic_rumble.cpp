/*
 * Opens the first haptic device that can rumble on construction, plays on it on request and
 * releases it on destruction; without such a device a request simply returns false.
 */
#include "platform/window/haptic_rumble.h"

#include <SDL2/SDL.h>

namespace platform {

HapticRumble::HapticRumble() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  started_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      haptic_ = h;
    else
      SDL_HapticClose(h);
  }
}

HapticRumble::~HapticRumble() {
  // The device goes before the subsystem it was opened through.
  if (haptic_) SDL_HapticClose(haptic_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool HapticRumble::rumble() { return haptic_ && SDL_HapticRumblePlay(haptic_, 0.8f, 250) == 0; }

}  // namespace platform
