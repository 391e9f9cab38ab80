// 3D rigid-body simulation: bodies, ragdoll joints, ray casts and begin-contact events.
// The world knows nothing of scene objects; callers tie bodies to their own objects through the
// opaque `user` value, which comes back in ray hits and contacts. Bullet stays behind the pimpl so
// game code that includes this header never sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace platform {

// Handles are never reused within a world, so a stale handle can't reach a newer body.
using BodyId = std::uint32_t;
using JointId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;
inline constexpr JointId kNoJoint = 0;

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

enum class ShapeKind { Box, Sphere, Capsule };

struct Shape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                 // Sphere, Capsule
  float height = 2.f;                  // Capsule: full length along Y, end caps included

  static Shape box(const Vec3& halfExtents) { return {ShapeKind::Box, halfExtents, 0.f, 0.f}; }
  static Shape sphere(float radius) { return {ShapeKind::Sphere, {}, radius, 0.f}; }
  static Shape capsule(float radius, float height) { return {ShapeKind::Capsule, {}, radius, height}; }
};

enum class BodyKind { Dynamic, Kinematic, Static };

struct BodyDesc {
  Shape shape{};
  Vec3 shapeOffset{};      // where the shape sits relative to the body's origin, in body space
  float mass = 1.f;        // kept for a kinematic body so it can turn dynamic later; ignored when static
  bool kinematic = false;  // moved only by setTransform, pushes dynamic bodies
  bool isStatic = false;   // a plain collider: never simulated, no velocity, no mass
  Vec3 position{};
  Quat rotation{};
  std::uint32_t layer = 0;  // 0..31, matched against ray cast layer masks
  std::uintptr_t user = 0;
  float friction = 0.6f;
  float restitution = 0.f;
  float linearDamping = 0.f;
  float angularDamping = 0.05f;
};

struct BodyTransform {
  Vec3 position{};
  Quat rotation{};
};

// What a body is, for debugging dumps.
struct BodyInfo {
  BodyKind kind = BodyKind::Dynamic;
  Shape shape{};
  Vec3 shapeOffset{};
  float mass = 0.f;
  std::uint32_t layer = 0;
  bool enabled = false;
  bool continuous = false;
  std::uintptr_t user = 0;
};

enum class JointKind { Ball, ConeTwist };

struct JointDesc {
  JointKind kind = JointKind::Ball;
  BodyId a = kNoBody;
  BodyId b = kNoBody;
  Vec3 anchor{};               // world space, where the two bodies are pinned together
  Vec3 twistAxis{0, 1, 0};     // ConeTwist: world-space axis the cone opens around
  float swingLimit1 = 0.785f;  // ConeTwist, radians, half-angles of the cone
  float swingLimit2 = 0.785f;
  float twistLimit = 0.785f;  // ConeTwist, radians, rotation allowed about the twist axis
};

struct RayHit {
  BodyId body = kNoBody;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0.f;
  std::uintptr_t user = 0;
};

struct ContactPair {
  BodyId a = kNoBody;
  BodyId b = kNoBody;
  std::uintptr_t userA = 0;
  std::uintptr_t userB = 0;
  Vec3 point{};  // one point of the touch, world space
};

// Every call taking an unknown or destroyed id does nothing and returns a neutral value.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  BodyId createBody(const BodyDesc& desc);
  void destroyBody(BodyId id);  // also destroys the body's joints
  std::size_t bodyCount() const;
  std::optional<BodyInfo> info(BodyId id) const;

  // A disabled body stays out of the world: it is not simulated, not hit by rays and does not collide.
  void setEnabled(BodyId id, bool enabled);
  bool isEnabled(BodyId id) const;

  void setKinematic(BodyId id, bool kinematic);  // not for static bodies
  bool isKinematic(BodyId id) const;
  void setMass(BodyId id, float mass);
  float mass(BodyId id) const;                     // the configured mass, also while kinematic; 0 when static
  void setContinuous(BodyId id, bool continuous);  // swept collision for fast, small non-static bodies
  bool isContinuous(BodyId id) const;

  // Changes the velocity by `deltaV` at once, whatever the mass, and wakes the body.
  void addVelocityChange(BodyId id, const Vec3& deltaV);
  Vec3 linearVelocity(BodyId id) const;
  void setLinearVelocity(BodyId id, const Vec3& velocity);
  Vec3 angularVelocity(BodyId id) const;

  // For a dynamic body this is a teleport: forces are cleared, velocity is kept.
  void setTransform(BodyId id, const Vec3& position, const Quat& rotation);
  // Where to draw the body: interpolated between fixed substeps, or for a kinematic body the transform
  // last set.
  BodyTransform getTransform(BodyId id) const;

  // Joined bodies no longer collide with each other. Static bodies can't be joined.
  JointId createJoint(const JointDesc& desc);
  void destroyJoint(JointId id);
  std::size_t jointCount() const;

  // Closest enabled body along the ray whose layer bit is set in `layerMask`. `maxDistance` may be
  // infinite.
  std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                std::uint32_t layerMask = kAllLayers) const;

  // Gravity for every dynamic body; (0, -9.81, 0) until set.
  void setGravity(const Vec3& gravity);
  Vec3 gravity() const;
  // Which layers the bodies of `layer` collide with (bit i: layer i); every layer with every
  // other until set. A pair collides only when each side's mask names the other's layer. Ray
  // casts do not look at these masks, so a layer that collides with nothing still catches rays.
  // Set before the bodies come into the world: pairs already touching are not re-filtered.
  void setCollisionMask(std::uint32_t layer, std::uint32_t mask);
  std::uint32_t collisionMask(std::uint32_t layer) const;

  // Where bodies are worth simulating, as a box in world space (unbounded until set). A dynamic
  // body that has wholly left it is taken out of the simulation where it stands, as if disabled
  // but still reported enabled, until it is placed back inside (setTransform), made kinematic or
  // enabled afresh. A scene bounds its world where bodies pass out of sight for good.
  void setSimulationBounds(const Vec3& min, const Vec3& max);
  // Whether the next step can move the body: a dynamic body in the world that is not asleep
  // (Bullet puts bodies at rest to sleep) and has not left the simulation bounds.
  bool isMoving(BodyId id) const;

  // Advances by `dt` seconds in equal substeps of at most 1/240 s (a quarter of a second at most;
  // the rest of a longer hitch is dropped); a `dt` of 0 does nothing. A world in which nothing
  // can move (every dynamic body asleep or out of bounds, no kinematic body moved) is not
  // stepped at all.
  void step(float dt);
  // Pairs that touch now but did not after the previous step. Destroying a body drops its pairs, so
  // iterate a copy when destroying bodies from inside the loop.
  const std::vector<ContactPair>& contactsBegun() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
