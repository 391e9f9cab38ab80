// Ties the rigid-body and collider components of one scene to its physics world: bodies come
// into the world while their object is active, kinematic bodies follow their objects, dynamic
// bodies move their objects, and begun contacts reach the behaviours of both objects.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_world.h"

namespace platform {

class Scene;

class PhysicsSystem {
 public:
  explicit PhysicsSystem(Scene& scene) : scene_(scene) {}
  PhysicsWorld& world() { return world_; }

  void add(RigidBody* rb) { bodies_.push_back(rb); }
  void add(Collider* c) { colliders_.push_back(c); }
  void add(Joint* j) { joints_.push_back(j); }
  void remove(RigidBody* rb);
  void remove(Collider* c);
  void remove(Joint* j);

  // Creates, enables and disables bodies to match their objects (also done before each step).
  void sync();
  void step(float dt);
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    std::uint32_t mask);

  std::size_t bodyCount() const { return world_.bodyCount(); }

 private:
  struct Owner {
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
  };
  Scene& scene_;
  PhysicsWorld world_;
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Joint*> joints_;
  std::map<BodyId, Owner> owners_;
  std::vector<bool> moving_;  // scratch: which of `bodies_` could move before the step

  BodyDesc describe(GameObject& go, const Collider* c, const RigidBody* rb) const;
  void createBody(RigidBody* rb);
  void createStatic(Collider* c);
  void createJoint(Joint* j);
  void deliverContacts();
};

}  // namespace platform
