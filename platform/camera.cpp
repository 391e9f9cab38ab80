/*
 * Converts between screen pixels and world space by way of camera space, where z is depth along
 * the view axis. viewDirection turns a pixel into a vector of depth 1, which the ray and
 * world-point methods scale and rotate. worldToScreenPoint runs the same steps backwards.
 */
#include "platform/camera.h"

#include <cmath>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace platform {

Vec3 Camera::viewDirection(const Vec2& screen) const {
  const Device& d = engine().device();
  float w = static_cast<float>(d.screenWidth()), h = static_cast<float>(d.screenHeight());
  if (w <= 0 || h <= 0) return {0, 0, 1};
  // Dividing by 360 rather than 180 halves the angle: 60 degrees gives tan 30, about 0.577.
  float tanHalf = std::tan(fieldOfView * 3.14159265358979f / 360.f);
  float nx = 2.f * screen.x / w - 1.f, ny = 2.f * screen.y / h - 1.f;
  return {nx * tanHalf * (w / h), ny * tanHalf, 1.f};
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
  const auto& t = gameObject().transform();
  Vec3 v = viewDirection(screen);
  Quat r = t.rotation();
  // v has depth 1, so v * nearClip lies on the near plane.
  return {t.position() + r.rotate(v * nearClip), r.rotate(v).normalized()};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  const auto& t = gameObject().transform();
  return t.position() + t.rotation().rotate(viewDirection({screen.x, screen.y}) * screen.z);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const Device& d = engine().device();
  const auto& t = gameObject().transform();
  Vec3 c = t.rotation().conjugate().rotate(world - t.position());
  float w = static_cast<float>(d.screenWidth()), h = static_cast<float>(d.screenHeight());
  float tanHalf = std::tan(fieldOfView * 3.14159265358979f / 360.f);
  // Depth is a divisor below; a point behind the camera keeps its negative z.
  if (c.z == 0 || h <= 0) return {0, 0, c.z};
  float nx = c.x / (c.z * tanHalf * (w / h)), ny = c.y / (c.z * tanHalf);
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, c.z};
}

}  // namespace platform
