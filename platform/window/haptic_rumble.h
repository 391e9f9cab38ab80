// A rumble on the first haptic device (a game pad or a phone's motor), when there is one.
#pragma once

struct _SDL_Haptic;

namespace platform {

class HapticRumble {
 public:
  HapticRumble();
  ~HapticRumble();
  HapticRumble(const HapticRumble&) = delete;
  HapticRumble& operator=(const HapticRumble&) = delete;

  bool available() const { return haptic_ != nullptr; }
  // A short strong rumble; false when no device can rumble.
  bool rumble();

 private:
  _SDL_Haptic* haptic_ = nullptr;
  bool started_ = false;
};

}  // namespace platform
