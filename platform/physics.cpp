/*
 * Keeps a rigid body's settings in the component and passes them to the scene's physics world once
 * a body exists there. The setters for kinematic state, mass and collision detection store first
 * and forward second, so values set earlier are read when PhysicsSystem creates the body.
 * Destructors unregister from that system, so the game object and its scene must still be
 * reachable then.
 */
#include "platform/physics.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/physics_system.h"
#include "platform/scene.h"

namespace platform {

PhysicsSystem* RigidBody::system() const {
  Scene& s = gameObject().scene();
  return s.hasPhysics() ? &s.physics() : nullptr;
}

RigidBody::~RigidBody() {
  if (auto* s = system()) s->remove(this);
}

void RigidBody::setKinematic(bool k) {
  kinematic_ = k;
  if (auto* s = system(); s && bodyId) s->world().setKinematic(bodyId, k);
}

void RigidBody::setMass(float m) {
  // Zero, negative and NaN fail the test, so setMass(-3) stores 0.0001; the world ignores masses
  // that aren't positive.
  mass_ = m > 0 ? m : 1e-4f;
  if (auto* s = system(); s && bodyId) s->world().setMass(bodyId, mass_);
}

void RigidBody::setCollisionDetection(CollisionDetection d) {
  detection_ = d;
  if (auto* s = system(); s && bodyId) s->world().setContinuous(bodyId, d == CollisionDetection::Continuous);
}

void RigidBody::addVelocityChange(const Vec3& dv) {
  auto* s = system();
  if (!s) return;
  if (!bodyId) s->sync();  // a body created this frame is given its push at once
  // The handle is still zero after sync() if the object is inactive or the component disabled; the
  // push is then dropped.
  if (bodyId) s->world().addVelocityChange(bodyId, dv);
}

Vec3 RigidBody::velocity() const {
  auto* s = system();
  return s && bodyId ? s->world().linearVelocity(bodyId) : Vec3{};
}

void RigidBody::setVelocity(const Vec3& v) {
  if (auto* s = system(); s && bodyId) s->world().setLinearVelocity(bodyId, v);
}

void RigidBody::inspect(Fields& f) const {
  f.add("isKinematic", kinematic_);
  f.add("mass", mass_);
  f.add("continuous", detection_ == CollisionDetection::Continuous);
  f.add("velocity", velocity());
}

Collider::~Collider() {
  Scene& s = gameObject().scene();
  if (s.hasPhysics()) s.physics().remove(this);
}

Joint::~Joint() {
  Scene& s = gameObject().scene();
  if (s.hasPhysics()) s.physics().remove(this);
}

}  // namespace platform
