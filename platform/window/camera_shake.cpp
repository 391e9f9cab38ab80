#include "platform/window/camera_shake.h"

#include <cmath>

namespace platform {

void CameraShake::advance(float dt) {
  if (left_ <= 0) return;
  left_ -= dt;
  clock_ += dt;
  if (left_ < 0) left_ = 0;
}

Vec3 CameraShake::offset(const Quat& rotation) const {
  if (left_ <= 0) return {};
  float a = kAmplitude * (left_ / kDuration);
  // Two unrelated fast wobbles read as a shake rather than a sway.
  float x = std::sin(clock_ * 97.f + 0.3f) * a, y = std::cos(clock_ * 73.f) * a;
  return rotation.rotate({1, 0, 0}) * x + rotation.rotate({0, 1, 0}) * y;
}

}  // namespace platform
