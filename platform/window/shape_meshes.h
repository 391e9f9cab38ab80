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

// How many slices a round shape needs around its axis for its outline to stay within a third
// of a pixel of the true curve, given its radius on screen in pixels: from kMinSlices for a
// speck to kMaxSlices (the full mesh) for anything large. Answers a multiple of 4.
inline constexpr int kMinSlices = 8, kMaxSlices = 24;
int slicesForScreenRadius(float radiusPixels);

// The shapes by primitive; a capsule's mesh depends on its proportions and is kept per shape.
// Round shapes come in detail levels (slices around the axis); boxes and planes have one.
class ShapeLibrary {
 public:
  // The mesh for a renderer's primitive and size at a detail level, and the scale that sizes it.
  const ShapeMesh& shape(MeshRenderer::Primitive primitive, const Vec3& size, Vec3& scale,
                         int slices = kMaxSlices);

 private:
  std::map<int, ShapeMesh> fixed_;     // by primitive and slices
  std::map<int, ShapeMesh> capsules_;  // by height / diameter in 64ths and slices
};

}  // namespace platform
