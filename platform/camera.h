// The camera: perspective, looking along its object's +Z with +Y up (the convention every
// scene builder uses). Converts screen points (pixels, origin bottom-left) into rays and
// world points.
#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace platform {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Component {
 public:
  BRAKKON_COMPONENT(Camera)
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f, farClip = 1000;
  bool isMain = true;
  Color background{0.55f, 0.75f, 0.95f, 1};

  Ray screenPointToRay(const Vec2& screen) const;
  // The point at `screen.z` units in front of the camera under the screen point.
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  // Screen pixels and depth of a world point.
  Vec3 worldToScreenPoint(const Vec3& world) const;

 private:
  Vec3 viewDirection(const Vec2& screen) const;  // camera space, z = 1
};

}  // namespace platform
