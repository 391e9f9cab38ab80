// The triangle meshes of the engine's primitive shapes, made once and scaled per object.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/math.h"
#include "platform/mesh_renderer.h"

namespace platform {

struct ShapeMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::uint32_t> indices;  // triangles
};

// A box with unit edges centred on the origin.
ShapeMesh unitBox();
// A sphere of unit diameter.
ShapeMesh unitSphere(int slices = 24, int stacks = 14);
// A capsule along Y of unit diameter and `height` from end to end (at least 1).
ShapeMesh unitCapsule(float height, int slices = 24, int capRings = 7);
// A unit square in the XZ plane, seen from above and from below.
ShapeMesh unitPlane();

// Orders every triangle so that it runs counter-clockwise on screen when its outside faces the
// camera. Scenes use a left-handed frame, so that is clockwise by the right-hand rule.
void faceOutward(ShapeMesh& mesh);

// The shapes by primitive; a capsule's mesh depends on its proportions and is kept per shape.
class ShapeLibrary {
 public:
  // The mesh for a renderer's primitive and size, and the scale that sizes it.
  const ShapeMesh& shape(MeshRenderer::Primitive primitive, const Vec3& size, Vec3& scale);

 private:
  std::map<int, ShapeMesh> fixed_;
  std::map<int, ShapeMesh> capsules_;  // by height / diameter in 64ths
};

}  // namespace platform
