// The 3D geometry of one frame, gathered in world space so that every shape goes to the GPU in
// a single draw: the software renderer pays per draw call, not per triangle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/window/rgba8.h"
#include "platform/window/shape_meshes.h"

namespace platform {

struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;  // a zero normal marks an unlit vertex
  Rgba8 color;
};

class MeshBatch {
 public:
  void clear();
  // A shape sized by `shapeScale`, moved by `offset` (both in the object's own units), then
  // placed by the object's scale, rotation and position. An unlit shape keeps its colour.
  struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 objectScale{1, 1, 1};
    Vec3 shapeScale{1, 1, 1};
    Vec3 offset;
  };
  void addShape(const ShapeMesh& shape, const Placement& at, Rgba8 color, bool lit);
  // A square facing the viewer, spanned by the view's right and up directions.
  void addBillboard(const Vec3& centre, const Vec3& right, const Vec3& up, float halfSize, Rgba8 color);

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace platform
