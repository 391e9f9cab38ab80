/*
 * Keeps the physics world in step with the scene's components. `sync` creates what has no handle
 * yet (0 means none) and switches existing bodies on or off; `step` syncs, runs the world, copies
 * the poses of moving dynamic bodies to their objects and then reports new contacts. `owners_`
 * leads from a world handle back to the object and its rigid body, which is how contacts and ray
 * hits find their objects, so an entry must come and go with its handle.
 */
#include "platform/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace platform {

namespace {
float maxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

void PhysicsSystem::remove(RigidBody* rb) {
  // Off the list first: `sync` and `step` read every pointer left in it.
  std::erase(bodies_, rb);
  // A joint still waiting for this body must not reach it once it is gone.
  for (Joint* j : joints_)
    if (j->connectedBody == rb) j->connectedBody = nullptr;
  if (rb->bodyId) {
    owners_.erase(rb->bodyId);
    world_.destroyBody(rb->bodyId);
    rb->bodyId = 0;
  }
}

void PhysicsSystem::remove(Collider* c) {
  std::erase(colliders_, c);
  if (c->staticId) {
    owners_.erase(c->staticId);
    world_.destroyBody(c->staticId);
    c->staticId = 0;
  }
}

void PhysicsSystem::remove(Joint* j) {
  std::erase(joints_, j);
  if (j->jointId) world_.destroyJoint(j->jointId);
  j->jointId = 0;
}

// Without a rigid body the result is static. Scale goes into the shape here, and `sync` does not
// call this again for a body that exists.
BodyDesc PhysicsSystem::describe(GameObject& go, const Collider* c, const RigidBody* rb) const {
  BodyDesc d;
  Vec3 s = go.transform().lossyScale();
  if (!c) {
    d.shape = Shape::sphere(0.05f);  // a body without a collider still needs a shape to simulate
  } else {
    d.shapeOffset = c->center.scaled(s);
    switch (c->shape()) {
      case Collider::Shape::Box: {
        Vec3 size = static_cast<const BoxCollider*>(c)->size.scaled(s);
        // Half extents, made positive for mirrored objects: an edge of 2 under a scale of -3 gives
        // 3.
        d.shape = Shape::box({std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f, std::abs(size.z) * 0.5f});
        break;
      }
      case Collider::Shape::Sphere:
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 under (1,
        // 2, -3) becomes 1.5.
        d.shape = Shape::sphere(static_cast<const SphereCollider*>(c)->radius * maxAbs(s));
        break;
      case Collider::Shape::Capsule: {
        auto* cap = static_cast<const CapsuleCollider*>(c);
        // The round section takes the larger of x and z, the height takes y: radius 0.5 and height
        // 2 under (2, 3, 1) become 1 and 6.
        d.shape =
            Shape::capsule(cap->radius * std::max(std::abs(s.x), std::abs(s.z)), cap->height * std::abs(s.y));
        break;
      }
    }
  }
  d.position = go.transform().position();
  d.rotation = go.transform().rotation();
  d.layer = static_cast<std::uint32_t>(go.layer());
  if (rb) {
    d.mass = rb->mass();
    d.kinematic = rb->isKinematic();
    d.linearDamping = std::clamp(rb->drag, 0.f, 1.f);
    d.angularDamping = std::clamp(rb->angularDrag, 0.f, 1.f);
  } else {
    d.isStatic = true;
  }
  return d;
}

void PhysicsSystem::createBody(RigidBody* rb) {
  GameObject& go = rb->gameObject();
  // The first collider found gives the shape; others on the same object add nothing, since `sync`
  // skips them too.
  BodyDesc d = describe(go, go.getComponent<Collider>(), rb);
  rb->bodyId = world_.createBody(d);
  world_.setContinuous(rb->bodyId, rb->collisionDetection() == CollisionDetection::Continuous);
  owners_[rb->bodyId] = {&go, rb};
}

void PhysicsSystem::createStatic(Collider* c) {
  GameObject& go = c->gameObject();
  c->staticId = world_.createBody(describe(go, c, nullptr));
  owners_[c->staticId] = {&go, nullptr};
}

void PhysicsSystem::createJoint(Joint* j) {
  RigidBody* self = j->gameObject().getComponent<RigidBody>();
  // Until both bodies exist the handle stays 0, so the next `sync` tries again.
  if (!self || !self->bodyId || !j->connectedBody || !j->connectedBody->bodyId) return;
  JointDesc d;
  d.kind = JointKind::ConeTwist;
  d.a = self->bodyId;
  d.b = j->connectedBody->bodyId;
  d.anchor = j->gameObject().transform().position();
  Vec3 axis = j->gameObject().transform().position() - j->connectedBody->gameObject().transform().position();
  // The axis points from the connected body to this one: from (0, 3, 0) to (0, 1, 0) it is (0, -1,
  // 0). Two bodies at one spot have no direction between them, so up is used.
  d.twistAxis = axis.length() > 1e-5f ? axis.normalized() : Vec3{0, 1, 0};
  d.swingLimit1 = d.swingLimit2 = j->swingLimit;
  d.twistLimit = j->twistLimit;
  j->jointId = world_.createJoint(d);
}

// Joints come last because they need the handles of both bodies. An object that goes inactive
// keeps its handle and is only disabled in the world.
void PhysicsSystem::sync() {
  for (RigidBody* rb : bodies_) {
    GameObject& go = rb->gameObject();
    bool live = go.activeInHierarchy() && rb->enabled() && !go.isDestroyed();
    if (!rb->bodyId) {
      if (live) createBody(rb);
      continue;
    }
    if (world_.isEnabled(rb->bodyId) != live) world_.setEnabled(rb->bodyId, live);
    // Kinematic bodies follow their objects (an animation or a script moves them).
    if (live && rb->isKinematic())
      world_.setTransform(rb->bodyId, go.transform().position(), go.transform().rotation());
  }
  for (Collider* c : colliders_) {
    GameObject& go = c->gameObject();
    if (go.getComponent<RigidBody>()) continue;  // it shapes that body instead
    bool live = go.activeInHierarchy() && c->enabled() && !go.isDestroyed();
    if (!c->staticId) {
      if (live) createStatic(c);
      continue;
    }
    if (world_.isEnabled(c->staticId) != live) world_.setEnabled(c->staticId, live);
  }
  for (Joint* j : joints_)
    if (!j->jointId) createJoint(j);
}

void PhysicsSystem::step(float dt) {
  sync();
  // Bodies at rest or out of bounds leave their objects alone; a body that stops during the step
  // still gets its last move, one woken during it its first.
  moving_.assign(bodies_.size(), false);
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    moving_[i] = bodies_[i]->bodyId && world_.isMoving(bodies_[i]->bodyId);
  world_.step(dt);
  // Dynamic bodies move their objects; parents come before children in `bodies_` order of
  // creation, which is how ragdolls are built, so a child's local pose is taken against its
  // parent's new pose.
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    RigidBody* rb = bodies_[i];
    // Kinematic bodies take their pose from the object in `sync`, so nothing is copied back.
    if (!rb->bodyId || rb->isKinematic() || !world_.isEnabled(rb->bodyId)) continue;
    if (!moving_[i] && !world_.isMoving(rb->bodyId)) continue;
    BodyTransform t = world_.getTransform(rb->bodyId);
    auto& tr = rb->gameObject().transform();
    tr.setPosition(t.position);
    tr.setRotation(t.rotation);
  }
  deliverContacts();
}

void PhysicsSystem::deliverContacts() {
  std::vector<ContactPair> pairs = world_.contactsBegun();
  for (const ContactPair& p : pairs) {
    auto a = owners_.find(p.a), b = owners_.find(p.b);
    if (a == owners_.end() || b == owners_.end()) continue;
    // Copied because a handler may remove a body, which erases its entry and would leave the
    // iterators dangling before the second side is told.
    Owner oa = a->second, ob = b->second;
    auto tell = [&](const Owner& self, const Owner& other) {
      // The first handler may have destroyed this object. It then hears nothing, though the other
      // side is still told about it.
      if (self.object->isDestroyed()) return;
      Collision c{other.object, other.body, p.point};
      for (auto& comp : self.object->components())
        if (auto* beh = dynamic_cast<Behaviour*>(comp.get()); beh && beh->enabled() && beh->awoken())
          beh->onCollisionEnter(c);
    };
    tell(oa, ob);
    tell(ob, oa);
  }
}

std::optional<RaycastHit> PhysicsSystem::raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                 std::uint32_t mask) {
  // Lets the ray meet bodies created, switched or moved as kinematic since the last step.
  sync();
  auto hit = world_.raycast(origin, dir, maxDistance, mask);
  if (!hit) return std::nullopt;
  auto it = owners_.find(hit->body);
  if (it == owners_.end()) return std::nullopt;
  // The body is null when the ray met a static collider.
  return RaycastHit{it->second.object, it->second.body, hit->point, hit->normal, hit->distance};
}

}  // namespace platform
