// The 4x4 matrices the renderer hands to its shaders (column-major, as GL reads them).
#pragma once

#include "platform/math.h"

namespace platform {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Mat4 operator*(const Mat4& o) const;
  // The clip-space point of a world point (x, y, z, w).
  void apply(const Vec3& p, float out[4]) const;
};

// A perspective projection onto GL's clip space; the field of view is vertical, in degrees.
Mat4 perspective(float fovYDeg, float aspect, float nearClip, float farClip);
// Screen pixels (origin bottom-left) straight onto clip space, for the interface.
Mat4 pixelProjection(float width, float height);
// World to view for a camera that looks along its +Z with +Y up. Scenes are built that way (a
// left-handed frame); GL looks along -Z, so the view flips Z, and what lies in front of the
// camera lands in front of GL's eye.
Mat4 cameraView(const Vec3& position, const Quat& rotation);

}  // namespace platform
