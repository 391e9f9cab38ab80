// What a vibration looks like without a motor: the view jitters for a quarter of a second,
// fading out. Only the view moves; the camera object (and what the game reads from it) stays.
#pragma once

#include "platform/math.h"

namespace platform {

class CameraShake {
 public:
  static constexpr float kDuration = 0.25f;
  static constexpr float kAmplitude = 0.12f;  // world units at the start

  void start() { left_ = kDuration; }
  void advance(float dt);
  bool active() const { return left_ > 0; }
  // The view's offset now, along the camera's right and up directions.
  Vec3 offset(const Quat& cameraRotation) const;

 private:
  float left_ = 0;
  float clock_ = 0;
};

}  // namespace platform
