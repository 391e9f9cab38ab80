// What a 3D object looks like: one lit primitive shape with a colour, sized in local units.
#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class MeshRenderer : public Component {
 public:
  BRAKKON_COMPONENT(MeshRenderer)
  enum class Primitive { Box, Sphere, Capsule, Plane };
  Primitive primitive = Primitive::Box;
  Vec3 size{1, 1, 1};  // box edges, sphere diameter (x), capsule diameter (x) and height (y)
  Vec3 offset;
  Color color{0.8f, 0.8f, 0.8f, 1};
  bool emissive = false;  // drawn unlit (signs, lamps)
};

}  // namespace platform
