// Rigid bodies, colliders and joints as components. A collider on an object with a rigid body
// makes that body's shape; a collider alone is a static obstacle. Bodies exist in the scene's
// physics world while their object is active in the hierarchy.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class PhysicsSystem;
enum class CollisionDetection { Discrete, Continuous };

class RigidBody : public Component {
 public:
  BRAKKON_COMPONENT(Rigidbody)
  ~RigidBody() override;

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool k);
  float mass() const { return mass_; }
  void setMass(float m);
  CollisionDetection collisionDetection() const { return detection_; }
  void setCollisionDetection(CollisionDetection d);
  // An immediate change of velocity, whatever the mass.
  void addVelocityChange(const Vec3& dv);
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);

  void inspect(Fields& f) const override;

  // Damping of the motion, 0..1 (the share of speed lost per second); read when the body first
  // enters the world.
  float drag = 0;
  float angularDrag = 0.05f;

  std::uint32_t bodyId = 0;  // the physics world's handle while the body exists

 private:
  bool kinematic_ = false;
  float mass_ = 1;
  CollisionDetection detection_ = CollisionDetection::Discrete;
  PhysicsSystem* system() const;
};

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };
  ~Collider() override;
  virtual Shape shape() const = 0;
  Vec3 center;                 // offset from the object's origin, local units
  std::uint32_t staticId = 0;  // handle of the static body when there is no rigid body
};

class BoxCollider : public Collider {
 public:
  BRAKKON_COMPONENT(BoxCollider)
  Shape shape() const override { return Shape::Box; }
  Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  BRAKKON_COMPONENT(SphereCollider)
  Shape shape() const override { return Shape::Sphere; }
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  BRAKKON_COMPONENT(CapsuleCollider)
  Shape shape() const override { return Shape::Capsule; }
  float radius = 0.5f;
  float height = 2;  // total, along local Y
};

// Joins this object's rigid body to another's, at this object's origin, with swing and twist
// limits (a shoulder, a knee): the joints of a ragdoll.
class Joint : public Component {
 public:
  BRAKKON_COMPONENT(CharacterJoint)
  ~Joint() override;
  RigidBody* connectedBody = nullptr;
  float swingLimit = 0.6f;  // radians
  float twistLimit = 0.4f;
  std::uint32_t jointId = 0;
};

struct RaycastHit {
  GameObject* object = nullptr;
  RigidBody* rigidBody = nullptr;  // nullptr for a static collider
  Vec3 point, normal;
  float distance = 0;
};

}  // namespace platform
