/*
 * Appends shapes and billboards, already in world space, to one shared vertex list and one index
 * list. Each addition takes the vertex count so far as the base of its indices, so the two lists
 * have to be cleared together.
 */
#include "platform/window/mesh_batch.h"

#include <algorithm>
#include <cmath>

namespace platform {

void MeshBatch::clear() {
  vertices_.clear();
  indices_.clear();
}

void MeshBatch::addShape(const ShapeMesh& shape, const Placement& at, Rgba8 color, bool lit) {
  auto base = static_cast<std::uint32_t>(vertices_.size());
  auto inverse = [](float s) { return std::abs(s) > 1e-12f ? 1.f / s : 0.f; };
  Vec3 scale = at.shapeScale.scaled(at.objectScale);
  // Normals scale by the inverse so that they stay perpendicular to a stretched surface; an axis
  // flattened to zero contributes 0 instead of dividing by zero.
  Vec3 normalScale{inverse(scale.x), inverse(scale.y), inverse(scale.z)};
  for (std::size_t i = 0; i < shape.positions.size(); ++i) {
    Vec3 local = (shape.positions[i].scaled(at.shapeScale) + at.offset).scaled(at.objectScale);
    Vec3 p = at.position + at.rotation.rotate(local);
    Vec3 n = lit ? at.rotation.rotate(shape.normals[i].scaled(normalScale)).normalized() : Vec3{};
    vertices_.push_back({p.x, p.y, p.z, n.x, n.y, n.z, color});
  }
  // A mirroring scale turns the triangles over; turn them back so they still face outward.
  int negatives = (scale.x < 0) + (scale.y < 0) + (scale.z < 0);
  // Two mirrored axes cancel out, so only an odd count swaps the last two corners: a scale of (-1,
  // 1, 1) turns 0, 1, 2 into 0, 2, 1.
  bool mirrored = negatives % 2 == 1;
  for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
    indices_.push_back(base + shape.indices[i]);
    indices_.push_back(base + shape.indices[i + (mirrored ? 2 : 1)]);
    indices_.push_back(base + shape.indices[i + (mirrored ? 1 : 2)]);
  }
}

void MeshBatch::addBillboard(const Vec3& centre, const Vec3& right, const Vec3& up, float halfSize,
                             Rgba8 color) {
  auto base = static_cast<std::uint32_t>(vertices_.size());
  Vec3 r = right * halfSize, u = up * halfSize;
  // Corners run from lower left round to upper left, and both triangles share the diagonal from
  // the first to the third.
  for (const Vec3& p : {centre - r - u, centre + r - u, centre + r + u, centre - r + u})
    vertices_.push_back({p.x, p.y, p.z, 0, 0, 0, color});
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace platform
