/*
 * Turns a scene's visible mesh renderers into a flat list of draw items, and tells which of them
 * have stopped changing. WorldView::compute has to run first, because gatherWorldItems asks the
 * view for screen boxes and these use its matrices. Each item carries a hash of its look and
 * place; SettleTracker compares that hash from one update to the next and marks an item settled
 * after enough unchanged frames. The same hashing gives the view its own key.
 */
#include "platform/window/world_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace platform {

namespace {

// FNV-1a over the bytes of plain values.
class KeyWriter {
 public:
  // For types without padding bytes, whose content would be arbitrary; vectors and quaternions
  // therefore go in member by member. Bytes are compared, not values: 0 and -0 give different
  // keys.
  template <class T>
  KeyWriter& add(const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) h_ = (h_ ^ b) * 0x100000001b3ull;
    return *this;
  }
  KeyWriter& add(const Vec3& v) { return add(v.x).add(v.y).add(v.z); }
  KeyWriter& add(const Quat& q) { return add(q.x).add(q.y).add(q.z).add(q.w); }
  std::uint64_t key() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Half the extent of a primitive along each of its own axes, before the object's scale.
Vec3 halfExtent(const MeshRenderer& m) {
  using P = MeshRenderer::Primitive;
  // Negative sizes count by their magnitude, so the extents never come out negative.
  Vec3 s{std::abs(m.size.x), std::abs(m.size.y), std::abs(m.size.z)};
  switch (m.primitive) {
    case P::Box:
      return s * 0.5f;
    case P::Plane:
      return {s.x * 0.5f, 0, s.z * 0.5f};
    case P::Sphere:
      return Vec3{s.x, s.x, s.x} * 0.5f;
    case P::Capsule:
      // A capsule is at least as tall as it is wide: size x 1 and y 0.5 give a half height of 0.5,
      // the same as a sphere.
      return {s.x * 0.5f, std::max(s.x, s.y) * 0.5f, s.x * 0.5f};
  }
  return s * 0.5f;
}

// An inactive or destroyed object hides its whole subtree, which is why activeSelf is enough on
// the way down from a root. A disabled renderer hides only itself; the children are still visited.
void collect(const GameObject& go, const std::function<void(const GameObject&, const MeshRenderer&)>& fn) {
  if (!go.activeSelf() || go.isDestroyed()) return;
  if (const MeshRenderer* m = go.getComponent<MeshRenderer>(); m && m->enabled()) fn(go, *m);
  for (const auto& child : go.children()) collect(*child, fn);
}

}  // namespace

// The order counts: swapping the two arguments generally gives another key.
std::uint64_t combineKeys(std::uint64_t seed, std::uint64_t key) {
  return KeyWriter().add(seed).add(key).key();
}

void WorldView::compute() {
  float aspect = static_cast<float>(viewport.w) / static_cast<float>(std::max(1, viewport.h));
  projection = perspective(fieldOfView, aspect, nearClip, farClip);
  view = cameraView(position, rotation);
  viewProj = projection * view;
}

std::uint64_t WorldView::key() const {
  // The matrices are left out because compute derives them from just these values.
  return KeyWriter()
      .add(position)
      .add(rotation)
      .add(fieldOfView)
      .add(nearClip)
      .add(farClip)
      .add(viewport.w)
      .add(viewport.h)
      .key();
}

PixelRect WorldView::screenBox(const Vec3& centre, float radius) const {
  const PixelRect whole{0, 0, viewport.w, viewport.h};
  float c[4];
  view.apply(centre, c);
  // GL's eye looks along -Z: the sphere must lie wholly in front of the near plane.
  float nearest = -c[2] - radius;
  // Written as a negation so that a NaN distance also ends in the whole viewport, the answer that
  // cuts nothing off.
  if (!(nearest > nearClip) || !std::isfinite(radius)) return whole;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int corner = 0; corner < 8; ++corner) {
    // The corners of the cube around the sphere in view space bound its picture.
    float p[4] = {c[0] + ((corner & 1) ? radius : -radius), c[1] + ((corner & 2) ? radius : -radius),
                  c[2] + ((corner & 4) ? radius : -radius), 1};
    float clip[4];
    for (int row = 0; row < 4; ++row)
      clip[row] = projection.m[row] * p[0] + projection.m[4 + row] * p[1] + projection.m[8 + row] * p[2] +
                  projection.m[12 + row] * p[3];
    // At or behind the eye the division below would mirror the point or blow up.
    if (!(clip[3] > 0)) return whole;
    // From -1..1 to pixels: 0.5 on a viewport 1080 wide lands at 810. Row 0 is the bottom one, as
    // in GL.
    float x = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewport.w);
    float y = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(viewport.h);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  // Clamped while still a float, since a huge value would not fit an int.
  auto clampTo = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.f, static_cast<float>(hi))); };
  // One pixel of margin on each side: 10.4 to 20.2 becomes 9 to 22. A sphere wholly off one side
  // ends with an empty box.
  int x0 = clampTo(std::floor(minX) - 1, viewport.w), x1 = clampTo(std::ceil(maxX) + 1, viewport.w);
  int y0 = clampTo(std::floor(minY) - 1, viewport.h), y1 = clampTo(std::ceil(maxY) + 1, viewport.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void SettleTracker::update(std::vector<WorldItem>& items) {
  ++frame_;
  for (WorldItem& item : items) {
    Seen& s = seen_[item.renderer];
    // A new or changed item starts again at 0. The count grows only when the last sighting was the
    // update before, so a renderer listed twice in one update is not counted twice; it stops at
    // kSettleFrames.
    if (s.frame == 0 || s.key != item.key)
      s.stillFrames = 0;
    else if (s.frame + 1 == frame_)
      s.stillFrames = std::min(s.stillFrames + 1, kSettleFrames);
    s.key = item.key;
    s.frame = frame_;
    item.settled = !item.blended && s.stillFrames >= kSettleFrames;
  }
  // Entries not seen in this update go, so a renderer that was away for one starts afresh. The
  // pointers serve only as map keys and are not followed here.
  for (auto it = seen_.begin(); it != seen_.end();)
    it = it->second.frame == frame_ ? std::next(it) : seen_.erase(it);
}

void gatherWorldItems(const Scene& scene, const WorldView& view, std::vector<WorldItem>& out) {
  out.clear();
  Vec3 forward = view.rotation.rotate({0, 0, 1});
  // Degrees times pi/360 is half the angle in radians; a field of view of 60 gives 1 / tan(30°),
  // about 1.73.
  float focal = 1.f / std::tan(view.fieldOfView * 3.14159265358979f / 360.f);
  float halfHeight = static_cast<float>(view.viewport.h) * 0.5f;
  for (const auto& root : scene.roots())
    collect(*root, [&](const GameObject& go, const MeshRenderer& m) {
      WorldItem item;
      item.renderer = &m;
      const Transform& t = go.transform();
      item.at.position = t.position();
      item.at.rotation = t.rotation();
      item.at.objectScale = t.lossyScale();
      item.at.offset = m.offset;
      item.color = toRgba8(m.color);
      item.lit = !m.emissive;
      item.blended = m.color.a < 0.999f;
      // Nothing of the camera goes in, so a moving view does not unsettle an item. A new property
      // that changes the picture must be added here, or a change to it would pass as standing
      // still.
      item.key = KeyWriter()
                     .add(item.at.position)
                     .add(item.at.rotation)
                     .add(item.at.objectScale)
                     .add(m.offset)
                     .add(m.size)
                     .add(static_cast<int>(m.primitive))
                     .add(item.color.r)
                     .add(item.color.g)
                     .add(item.color.b)
                     .add(item.color.a)
                     .add(item.lit)
                     .key();
      Vec3 scale{std::abs(item.at.objectScale.x), std::abs(item.at.objectScale.y),
                 std::abs(item.at.objectScale.z)};
      // The offset is scaled with its signs, then rotated, then moved, so a mirrored object
      // mirrors its offset as well.
      item.centre = item.at.position + item.at.rotation.rotate(m.offset.scaled(item.at.objectScale));
      // The half diagonal, so the sphere encloses the shape at any rotation: a 2x2x2 box at scale
      // 1 gives about 1.73.
      item.radius = halfExtent(m).scaled(scale).length();
      // Distance along the view direction, not straight to the eye; negative behind the camera.
      item.depth = (item.centre - view.position).dot(forward);
      // The curve a round shape's slices follow has the radius of its cross-section.
      float round = 0.5f * std::abs(m.size.x) * std::max({scale.x, scale.y, scale.z});
      // Size 1 at scale 1, depth 10, a field of view of 60 and a height of 1080 give 0.5 * 1.73 *
      // 540 / 10, about 47 pixels. At or before the near plane a huge radius stands in, which also
      // avoids dividing by zero.
      item.screenRadius = item.depth > view.nearClip ? round * focal * halfHeight / item.depth : 1e9f;
      item.box = view.screenBox(item.centre, item.radius);
      out.push_back(item);
    });
}

}  // namespace platform
