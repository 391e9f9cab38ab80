/*
 * Builds triangle meshes of unit size and caches them, so that objects of different sizes can
 * share one. Round shapes start as a list of rings from top to bottom, filled by addCap and turned
 * into vertices and triangles by lathe; flat shapes are put together from quads. Triangles are
 * emitted in whatever order is convenient, and faceOutward then flips those that disagree with
 * their normals, so the normals must be in place before it runs. ShapeLibrary::shape builds a mesh
 * on a cache miss and hands back the scale that goes with it.
 */
#include "platform/window/shape_meshes.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// One ring of a shape turned around Y: its height, radius and the normal's Y and outward parts.
struct Ring {
  float y, radius, normalY, normalOut;
};

// A surface of revolution through the rings, top to bottom, closed at poles of radius 0.
ShapeMesh lathe(const std::vector<Ring>& rings, int slices) {
  ShapeMesh m;
  for (const Ring& r : rings)
    for (int s = 0; s <= slices; ++s) {
      float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
      float c = std::cos(t), sn = std::sin(t);
      m.positions.push_back({r.radius * c, r.y, r.radius * sn});
      m.normals.push_back(Vec3{r.normalOut * c, r.normalY, r.normalOut * sn}.normalized());
    }
  // A ring has slices + 1 vertices, the last in the same place as the first, so s + 1 needs no
  // wrapping. With 24 slices, vertex 3 of ring 2 is 2 * 25 + 3 = 53.
  auto at = [slices](std::size_t ring, int s) {
    return static_cast<std::uint32_t>(ring * static_cast<std::size_t>(slices + 1) +
                                      static_cast<std::size_t>(s));
  };
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (int s = 0; s < slices; ++s) {
      std::uint32_t a = at(i, s), b = at(i, s + 1), c = at(i + 1, s), d = at(i + 1, s + 1);
      // The vertices of a pole ring coincide, so a triangle with two corners there has no area and
      // is left out.
      if (rings[i].radius > 0) m.indices.insert(m.indices.end(), {a, c, b});
      if (rings[i + 1].radius > 0) m.indices.insert(m.indices.end(), {b, c, d});
    }
  faceOutward(m);
  return m;
}

// Rings of a hemisphere of radius 0.5 around a centre height, from `from` to `to` (polar angles).
void addCap(std::vector<Ring>& rings, float centreY, float from, float to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float phi = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    float ny = std::cos(phi), out = std::sin(phi);
    rings.push_back({centreY + 0.5f * ny, i == 0 && from == 0 ? 0.f : 0.5f * out, ny, out});
  }
  // The sine of a rounded pi is not exactly zero, and lathe knows a pole by its radius, so the
  // radius is set to 0 outright.
  if (to >= kPi - 1e-4f) rings.back().radius = 0;
}

// The corners must run around the edge, because both triangles share the diagonal from a to c.
// Each quad has its own four vertices, which keeps its normal flat at shared edges.
void addQuad(ShapeMesh& m, Vec3 normal, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (const Vec3& p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(normal);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void faceOutward(ShapeMesh& m) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    // For corners (-h,0,-h), (h,0,-h), (h,0,h) the cross product is (0,-1,0): unitPlane's upward
    // quad is kept and its downward one, with the same corners, is flipped.
    Vec3 turn = (m.positions[b] - m.positions[a]).cross(m.positions[c] - m.positions[a]);
    if (turn.dot(n) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

ShapeMesh unitBox() {
  ShapeMesh m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.f, 1.f}) {
      auto point = [&](float u, float v) {
        float p[3];
        p[axis] = side * h;
        p[(axis + 1) % 3] = u;
        p[(axis + 2) % 3] = v;
        return Vec3{p[0], p[1], p[2]};
      };
      Vec3 n = point(0, 0) * 2.f;
      addQuad(m, n, point(-h, -h), point(h, -h), point(h, h), point(-h, h));
    }
  faceOutward(m);
  return m;
}

ShapeMesh unitSphere(int slices, int stacks) {
  std::vector<Ring> rings;
  addCap(rings, 0, 0, kPi, stacks);
  return lathe(rings, slices);
}

ShapeMesh unitCapsule(float height, int slices, int capRings) {
  // Half the length of the straight part: height 2 gives 0.5, and the caps add 0.5 at each end.
  // Heights below 1 give 0, which is a sphere.
  float half = std::max(0.f, (height - 1.f) * 0.5f);
  std::vector<Ring> rings;
  addCap(rings, half, 0, kPi * 0.5f, capRings);
  addCap(rings, -half, kPi * 0.5f, kPi, capRings);
  return lathe(rings, slices);
}

ShapeMesh unitPlane() {
  ShapeMesh m;
  const float h = 0.5f;
  addQuad(m, {0, 1, 0}, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h});
  addQuad(m, {0, -1, 0}, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h});
  faceOutward(m);
  return m;
}

int slicesForScreenRadius(float r) {
  // A chord across 2*pi/n of a circle of radius r lies r*(1 - cos(pi/n)) inside it.
  constexpr float kError = 0.33f;
  if (!(r > kError)) return kMinSlices;
  // Radius 20 gives n of about 17.3, rounded up to 18 and then to the next multiple of 4, 20.
  float n = kPi / std::acos(std::max(-1.f, 1.f - kError / r));
  // The negated test also catches an infinite n, from a radius so large that acos returns 0,
  // before the cast to int.
  if (!(n < static_cast<float>(kMaxSlices))) return kMaxSlices;
  int slices = (static_cast<int>(std::ceil(n)) + 3) / 4 * 4;
  return std::clamp(slices, kMinSlices, kMaxSlices);
}

namespace {

// Stacks and cap rings in the full mesh's proportions: 24 slices, 14 stacks, 7 rings per cap.
int stacksFor(int slices) { return std::max(4, static_cast<int>(std::lround(slices * 7 / 12.0))); }
int capRingsFor(int slices) { return std::max(2, static_cast<int>(std::lround(slices * 7 / 24.0))); }

}  // namespace

const ShapeMesh& ShapeLibrary::shape(MeshRenderer::Primitive primitive, const Vec3& size, Vec3& scale,
                                     int slices) {
  using P = MeshRenderer::Primitive;
  slices = std::clamp(slices, 3, 256);
  bool round = primitive == P::Sphere || primitive == P::Capsule;
  // Slices are at most 256, so steps of 1024 keep the primitives' keys apart.
  int key = static_cast<int>(primitive) * 1024 + (round ? slices : 0);
  switch (primitive) {
    case P::Box:
      scale = size;
      break;
    case P::Plane:
      scale = {size.x, 1, size.z};
      break;
    case P::Sphere:
      scale = {size.x, size.x, size.x};
      break;
    case P::Capsule: {
      float d = std::abs(size.x) > 1e-6f ? std::abs(size.x) : 1e-6f;
      scale = {d, d, d};
      // Rounding to 64ths lets capsules of nearly equal proportions share a mesh: size 1 by 1.8
      // gives 115, a height of about 1.797.
      int ratio = std::clamp(static_cast<int>(std::lround(std::abs(size.y) / d * 64)), 64, 64 * 64);
      int capsuleKey = ratio * 1024 + slices;
      auto it = capsules_.find(capsuleKey);
      if (it == capsules_.end())
        it = capsules_
                 .emplace(capsuleKey,
                          unitCapsule(static_cast<float>(ratio) / 64.f, slices, capRingsFor(slices)))
                 .first;
      return it->second;
    }
  }
  auto it = fixed_.find(key);
  if (it == fixed_.end()) {
    ShapeMesh m = primitive == P::Box     ? unitBox()
                  : primitive == P::Plane ? unitPlane()
                                          : unitSphere(slices, stacksFor(slices));
    it = fixed_.emplace(key, std::move(m)).first;
  }
  return it->second;
}

}  // namespace platform
