/*
 * Builds matrices by overwriting cells of the default identity, and multiplies them so that the
 * right-hand one acts on a point first, with row r of column c held at m[c * 4 + r].
 */
#include "platform/window/view_math.h"

#include <cmath>

namespace platform {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

void Mat4::apply(const Vec3& p, float out[4]) const {
  for (int row = 0; row < 4; ++row)
    out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
}

Mat4 perspective(float fovYDeg, float aspect, float nearClip, float farClip) {
  // Negated tests replace NaN as well, which a plain `<= 0` would let through.
  if (!(nearClip > 0)) nearClip = 0.01f;
  if (!(farClip > nearClip)) farClip = nearClip + 1;
  if (!(aspect > 0)) aspect = 1;
  float f = 1.f / std::tan(fovYDeg * 3.14159265358979f / 360.f);
  Mat4 p;
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (farClip + nearClip) / (nearClip - farClip);
  p.m[11] = -1;
  p.m[14] = 2 * farClip * nearClip / (nearClip - farClip);
  p.m[15] = 0;
  return p;
}

Mat4 pixelProjection(float width, float height) {
  Mat4 p;
  // At a width of 1080, x = 540 becomes 540 * 2 / 1080 - 1 = 0, the middle of clip space.
  p.m[0] = 2.f / (width > 0 ? width : 1);
  p.m[5] = 2.f / (height > 0 ? height : 1);
  p.m[10] = -1;
  p.m[12] = -1;
  p.m[13] = -1;
  return p;
}

Mat4 cameraView(const Vec3& position, const Quat& rotation) {
  Vec3 right = rotation.rotate({1, 0, 0});
  Vec3 up = rotation.rotate({0, 1, 0});
  Vec3 back = -rotation.rotate({0, 0, 1});
  Mat4 v;
  const Vec3* rows[3] = {&right, &up, &back};
  for (int r = 0; r < 3; ++r) {
    v.m[r] = rows[r]->x;
    v.m[4 + r] = rows[r]->y;
    v.m[8 + r] = rows[r]->z;
    // Minus the dot product puts the camera's own position at the origin of view space.
    v.m[12 + r] = -rows[r]->dot(position);
  }
  return v;
}

}  // namespace platform
