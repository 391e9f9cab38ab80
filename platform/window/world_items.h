// The 3D objects of one frame as the renderer sees them: every active mesh with its world
// placement, a key of everything that decides its pixels, whether it has settled (its key has
// not changed for a while, so it can be drawn once into the scenery layer and reused), its
// distance from the camera (opaque shapes go front to back) and a sphere that bounds it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/mesh_renderer.h"
#include "platform/window/letterbox.h"
#include "platform/window/mesh_batch.h"
#include "platform/window/rgba8.h"
#include "platform/window/view_math.h"

namespace platform {

class Scene;

struct WorldItem {
  const MeshRenderer* renderer = nullptr;
  MeshBatch::Placement at;  // shapeScale is filled in when the mesh is chosen
  Rgba8 color{};
  bool lit = true;
  bool blended = false;  // see-through: drawn after every opaque shape, in scene order
  bool settled = false;
  std::uint64_t key = 0;
  Vec3 centre;             // of the bounding sphere, world space
  float radius = 0;        // of the bounding sphere
  float depth = 0;         // of the centre along the view direction
  float screenRadius = 0;  // a round shape's radius in pixels (large when close or unknown)
  PixelRect box;           // the pixels it can cover; none when it lies wholly outside the view
};

// The view a frame is drawn with, and what the renderer derives from it.
struct WorldView {
  Vec3 position;  // the camera's, shake included
  Quat rotation;
  float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
  PixelRect viewport{0, 0, 1, 1};
  Mat4 view, projection, viewProj;

  void compute();
  // A key of everything above: two views with the same key draw the same pixels.
  std::uint64_t key() const;
  // The pixels (inside the viewport, origin at its lower-left corner) a sphere can cover, grown
  // by a pixel; the whole viewport when it reaches behind the near plane.
  PixelRect screenBox(const Vec3& centre, float radius) const;
};

// Remembers each mesh's key from frame to frame to tell which ones hold still.
class SettleTracker {
 public:
  // Frames a mesh must keep its key before it counts as settled.
  static constexpr int kSettleFrames = 8;
  // Marks each item settled or not, and forgets meshes no longer seen.
  void update(std::vector<WorldItem>& items);
  void clear() { seen_.clear(); }

 private:
  struct Seen {
    std::uint64_t key = 0;
    int stillFrames = 0;
    std::uint64_t frame = 0;
  };
  std::unordered_map<const MeshRenderer*, Seen> seen_;
  std::uint64_t frame_ = 0;
};

// Every active mesh of the scene in scene order, with placement, key, bounds and depth.
void gatherWorldItems(const Scene& scene, const WorldView& view, std::vector<WorldItem>& out);

// A key of a list of keys, in order.
std::uint64_t combineKeys(std::uint64_t seed, std::uint64_t key);

}  // namespace platform
