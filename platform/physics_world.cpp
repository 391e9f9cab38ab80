#include "platform/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {
namespace {

// A frame is cut into equal substeps of at most this length. Short steps keep jointed bodies
// together under violent pushes, and equal steps that end exactly on the frame leave nothing to
// interpolate: what is drawn is where the simulation has the bodies (slow motion moves them a
// little every frame instead of a whole step every few frames).
constexpr btScalar kMaxSubstep = 1.f / 240.f;
// Enough to ride out a slow frame (a quarter of a second); longer hitches drop time rather than
// spiral into more substeps.
constexpr int kMaxSubSteps = 60;
// Sequential-impulse passes per substep: a ragdoll is a chain of up to eight parts, and a push on
// one end reaches the other only after several passes.
constexpr int kSolverIterations = 40;
// Bullet can't cast to infinity; this is far beyond any level and still hits within about a millimetre
// at 10 km.
constexpr float kMaxRayLength = 1e6f;
// Bullet needs some thickness; zero-thickness colliders (flat floors) get this much.
constexpr float kMinExtent = 0.01f;
constexpr float kDefaultMass = 1.f;
constexpr std::uint32_t kLayerCount = 32;
// CCD kicks in once a body moves more than this share of its thinnest half-size in one substep; the
// swept sphere stays a little inside the shape so it doesn't catch on surfaces it merely grazes.
constexpr btScalar kCcdThresholdShare = 0.5f;
constexpr btScalar kCcdSweptShare = 0.9f;

void warn(const std::string& message) { std::fprintf(stderr, "[physics] %s\n", message.c_str()); }

btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
Quat fromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool isUsableRotation(const Quat& q) {
  float lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return std::isfinite(lengthSq) && lengthSq > 1e-12f;
}

bool isValidMass(float mass) { return std::isfinite(mass) && mass > 0; }

// Zero is a legitimate flat collider and is quietly thickened; negative or non-finite sizes are bugs.
float extent(float value, const char* what) {
  if (std::isfinite(value) && value >= 0) return std::max(value, kMinExtent);
  warn(std::string("bad ") + what + " " + std::to_string(value) + ", using " + std::to_string(kMinExtent));
  return kMinExtent;
}

float inRange(float value, float lo, float hi, float fallback, const char* what) {
  if (std::isfinite(value) && value >= lo && value <= hi) return value;
  float used = std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
  warn(std::string("bad ") + what + " " + std::to_string(value) + ", using " + std::to_string(used));
  return used;
}

Shape sanitized(Shape shape) {
  switch (shape.kind) {
    case ShapeKind::Box:
      shape.halfExtents = {extent(shape.halfExtents.x, "box half extent"),
                           extent(shape.halfExtents.y, "box half extent"),
                           extent(shape.halfExtents.z, "box half extent")};
      return shape;
    case ShapeKind::Capsule:
      shape.height = extent(shape.height, "capsule height");
      [[fallthrough]];
    case ShapeKind::Sphere:
      shape.radius = extent(shape.radius, "radius");
      return shape;
  }
  warn("unknown shape kind " + std::to_string(int(shape.kind)) + ", using a box");
  return sanitized(Shape::box(shape.halfExtents));
}

BodyDesc sanitized(BodyDesc desc) {
  desc.shape = sanitized(desc.shape);
  if (!isFinite(desc.shapeOffset)) {
    warn("non-finite shape offset, using none");
    desc.shapeOffset = {};
  }
  if (!isFinite(desc.position)) {
    warn("non-finite body position, using the origin");
    desc.position = {};
  }
  if (!isUsableRotation(desc.rotation)) {
    warn("unusable body rotation, using identity");
    desc.rotation = {};
  }
  if (desc.layer >= kLayerCount) {
    warn("body layer " + std::to_string(desc.layer) + " out of range, using 0");
    desc.layer = 0;
  }
  if (desc.isStatic) {
    if (desc.kinematic) warn("body is both static and kinematic, making it static");
    desc.kinematic = false;
    desc.mass = 0;
  } else if (!isValidMass(desc.mass)) {
    warn("bad body mass " + std::to_string(desc.mass) + ", using " + std::to_string(kDefaultMass));
    desc.mass = kDefaultMass;
  }
  desc.friction = inRange(desc.friction, 0, std::numeric_limits<float>::max(), 0.6f, "friction");
  desc.restitution = inRange(desc.restitution, 0, 1, 0, "restitution");
  desc.linearDamping = inRange(desc.linearDamping, 0, 1, 0, "linear damping");
  desc.angularDamping = inRange(desc.angularDamping, 0, 1, 0.05f, "angular damping");
  return desc;
}

std::unique_ptr<btCollisionShape> makeShape(const Shape& shape) {
  if (shape.kind == ShapeKind::Sphere) return std::make_unique<btSphereShape>(shape.radius);
  if (shape.kind == ShapeKind::Capsule) {
    // Bullet measures only the straight part between the two cap centres.
    return std::make_unique<btCapsuleShape>(shape.radius, std::max(0.f, shape.height - 2 * shape.radius));
  }
  auto box = std::make_unique<btBoxShape>(toBt(shape.halfExtents));
  // The margin sits inside the box; on very thin boxes the default one would turn it inside out.
  const Vec3& h = shape.halfExtents;
  box->setMargin(std::min(box->getMargin(), btScalar(0.5f * std::min({h.x, h.y, h.z}))));
  return box;
}

// Radius of the largest sphere that fits in the shape.
float inscribedRadius(const Shape& shape) {
  const Vec3& h = shape.halfExtents;
  return shape.kind == ShapeKind::Box ? std::min({h.x, h.y, h.z}) : shape.radius;
}

std::uint64_t pairKey(BodyId a, BodyId b) { return (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b); }

struct Body {
  BodyId id = kNoBody;
  BodyDesc desc;  // sanitised; `kinematic` follows the current state, `mass` is the configured mass
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCompoundShape> offsetShape;  // wraps `shape` when it is offset from the origin
  std::unique_ptr<btDefaultMotionState> motion;  // rigid bodies only
  std::unique_ptr<btCollisionObject> object;     // a btRigidBody unless static
  bool enabled = true;
  bool outOfBounds = false;  // left the simulation bounds: out of the world while enabled
  bool continuous = false;
  std::vector<JointId> joints;

  btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
  bool inWorld() const { return enabled && !outOfBounds; }
  bool isDynamic() const { return rigid() && !desc.kinematic; }
  btCollisionShape* collisionShape() const { return offsetShape ? offsetShape.get() : shape.get(); }

  // Where the simulation has the body. A kinematic body is driven through its motion state, which is
  // ahead of its world transform until the next step.
  btTransform simulationTransform() const {
    btTransform t = object->getWorldTransform();
    if (desc.kinematic) motion->getWorldTransform(t);
    return t;
  }
};

const Body* bodyOf(const btCollisionObject* object) {
  return object ? static_cast<const Body*>(object->getUserPointer()) : nullptr;
}

struct Joint {
  BodyId a = kNoBody;
  BodyId b = kNoBody;
  std::unique_ptr<btTypedConstraint> constraint;
  bool inWorld = false;
};

// Skips bodies whose layer is not in the mask before Bullet does any narrow-phase work on them.
class LayerRayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  LayerRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layerMask)
      : ClosestRayResultCallback(from, to), layerMask_(layerMask) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body* body = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return body && ((layerMask_ >> body->desc.layer) & 1u) && ClosestRayResultCallback::needsCollision(proxy);
  }

 private:
  std::uint32_t layerMask_;
};

btQuaternion twistFrame(const Vec3& twistAxis) {
  Vec3 axis = twistAxis.normalized();
  if (!isFinite(axis) || axis.length() == 0) {
    warn("unusable joint twist axis, using +Y");
    axis = {0, 1, 0};
  }
  // Bullet's cone-twist constraint twists about the frame's X axis.
  return shortestArcQuat(btVector3(1, 0, 0), toBt(axis));
}

// `atA` and `atB` are where the bodies are now; the joint keeps them as they are relative to the anchor.
std::unique_ptr<btTypedConstraint> makeConstraint(const JointDesc& desc, btRigidBody& a,
                                                  const btTransform& atA, btRigidBody& b,
                                                  const btTransform& atB) {
  btVector3 anchor = toBt(desc.anchor);
  if (desc.kind == JointKind::Ball) {
    return std::make_unique<btPoint2PointConstraint>(a, b, atA.inverse() * anchor, atB.inverse() * anchor);
  }
  btTransform frame(twistFrame(desc.twistAxis), anchor);
  auto coneTwist =
      std::make_unique<btConeTwistConstraint>(a, b, atA.inverse() * frame, atB.inverse() * frame);
  coneTwist->setLimit(inRange(desc.swingLimit1, 0, SIMD_PI, 0.785f, "joint swing limit"),
                      inRange(desc.swingLimit2, 0, SIMD_PI, 0.785f, "joint swing limit"),
                      inRange(desc.twistLimit, 0, SIMD_PI, 0.785f, "joint twist limit"));
  return coneTwist;
}

// Lets a pair of bodies collide only when each layer's mask names the other's layer.
class LayerFilter : public btOverlapFilterCallback {
 public:
  explicit LayerFilter(const std::uint32_t (&masks)[kLayerCount]) : masks_(masks) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                    (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!collides) return false;
    const Body* a = bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Body* b = bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return ((masks_[a->desc.layer] >> b->desc.layer) & 1u) && ((masks_[b->desc.layer] >> a->desc.layer) & 1u);
  }

 private:
  const std::uint32_t (&masks_)[kLayerCount];
};

}  // namespace

// Bullet's default pools (4096 manifolds and algorithms) are cleared on creation, which costs
// more than a whole scene build; a scene holds about a hundred bodies, and Bullet falls back to
// the heap when a pool runs out.
namespace {
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}
}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Declared after the world so they go first; the destructor takes them out of the world beforehand.
  std::unordered_map<BodyId, std::unique_ptr<Body>> bodies;
  std::unordered_map<JointId, Joint> joints;
  BodyId nextBody = 1;
  JointId nextJoint = 1;
  std::unordered_set<std::uint64_t> touching;  // pairs in contact after the last step
  std::vector<JointId> order;                  // scratch for the joint projection
  std::vector<ContactPair> begun;
  std::uint32_t masks[kLayerCount];
  LayerFilter filter{masks};

  Impl() {
    std::fill(std::begin(masks), std::end(masks), kAllLayers);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = kSolverIterations;
    world.setInternalTickCallback(&Impl::afterSubstep, this, false);
  }

  static void afterSubstep(btDynamicsWorld* w, btScalar) {
    static_cast<Impl*>(w->getWorldUserInfo())->projectJoints();
  }

  // A body pushed far faster than its joints can follow (a knock-out gives one part thousands
  // of units a second) would leave its limbs behind. After every substep a part that has drifted
  // off its joint is put back onto it, as joint projection does in other engines; velocities are
  // left to the solver, which then drags the limbs along. Joints are visited in creation order,
  // so a part is placed after the part it hangs from.
  void projectJoints() {
    constexpr btScalar kTolerance = 1e-4f;
    order.clear();
    for (auto& [id, joint] : joints)
      if (joint.inWorld) order.push_back(id);
    std::sort(order.begin(), order.end());
    for (JointId id : order) {
      Joint& joint = joints.at(id);
      Body* a = find(joint.a);
      Body* b = find(joint.b);
      if (!a || !b || !a->isDynamic() || !a->inWorld()) continue;
      btVector3 pivotA, pivotB;
      if (auto* cone = dynamic_cast<btConeTwistConstraint*>(joint.constraint.get())) {
        pivotA = cone->getAFrame().getOrigin();
        pivotB = cone->getBFrame().getOrigin();
      } else if (auto* ball = dynamic_cast<btPoint2PointConstraint*>(joint.constraint.get())) {
        pivotA = ball->getPivotInA();
        pivotB = ball->getPivotInB();
      } else {
        continue;
      }
      btRigidBody& ra = *a->rigid();
      const btVector3 gap = b->object->getWorldTransform() * pivotB - ra.getWorldTransform() * pivotA;
      if (gap.length2() <= kTolerance * kTolerance) continue;
      btTransform moved = ra.getWorldTransform();
      moved.setOrigin(moved.getOrigin() + gap);
      ra.setWorldTransform(moved);
      ra.setInterpolationWorldTransform(moved);
    }
  }

  ~Impl() {
    for (auto& [id, joint] : joints) detach(joint);
    for (auto& [id, body] : bodies) {
      if (body->inWorld()) removeFromWorld(*body);
    }
  }

  Body* find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }

  void addToWorld(Body& body) {
    if (btRigidBody* rigid = body.rigid()) {
      world.addRigidBody(rigid);  // also picks the static/kinematic filter group and applies gravity
    } else {
      world.addCollisionObject(body.object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
  }

  void removeFromWorld(Body& body) {
    if (btRigidBody* rigid = body.rigid()) {
      world.removeRigidBody(rigid);
    } else {
      world.removeCollisionObject(body.object.get());
    }
  }

  void buildObject(Body& body) {
    body.shape = makeShape(body.desc.shape);
    if (body.desc.shapeOffset != Vec3{}) {
      body.offsetShape = std::make_unique<btCompoundShape>(false, 1);
      body.offsetShape->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(body.desc.shapeOffset)),
                                      body.shape.get());
    }
    btTransform start(toBt(body.desc.rotation), toBt(body.desc.position));
    if (body.desc.isStatic) {
      body.object = std::make_unique<btCollisionObject>();
      body.object->setCollisionShape(body.collisionShape());
      body.object->setWorldTransform(start);
    } else {
      body.motion = std::make_unique<btDefaultMotionState>(start);
      btRigidBody::btRigidBodyConstructionInfo info(0, body.motion.get(), body.collisionShape());
      info.m_linearDamping = body.desc.linearDamping;
      info.m_angularDamping = body.desc.angularDamping;
      body.object = std::make_unique<btRigidBody>(info);
      // Bodies at rest sleep sooner and more readily than Bullet's defaults allow: jointed ragdoll
      // parts keep a small jitter in their limits that would otherwise keep a resting pile awake.
      body.rigid()->setSleepingThresholds(1.6f, 2.5f);
      if (body.desc.kinematic) {
        makeKinematic(body);
      } else {
        applyDynamicMass(body);
      }
    }
    body.object->setFriction(body.desc.friction);
    body.object->setRestitution(body.desc.restitution);
    body.object->setUserPointer(&body);
  }

  void applyDynamicMass(Body& body) {
    btRigidBody& rigid = *body.rigid();
    btVector3 inertia(0, 0, 0);
    body.collisionShape()->calculateLocalInertia(body.desc.mass, inertia);
    rigid.setMassProps(body.desc.mass, inertia);
    rigid.updateInertiaTensor();
  }

  void makeKinematic(Body& body) {
    btRigidBody& rigid = *body.rigid();
    body.motion->setWorldTransform(rigid.getWorldTransform());
    rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setMassProps(0, btVector3(0, 0, 0));
    rigid.updateInertiaTensor();
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    // Kinematic bodies must stay awake or Bullet stops reading their motion state.
    rigid.forceActivationState(DISABLE_DEACTIVATION);
  }

  // Bullet only notices a change between kinematic and dynamic when the body is added to the world
  // again, which is also where it picks the body's filter group and gravity.
  void setKinematic(Body& body, bool kinematic) {
    btRigidBody& rigid = *body.rigid();
    if (body.inWorld()) removeFromWorld(body);
    // A kinematic body goes where it is put, bounds or not.
    if (kinematic) body.outOfBounds = false;
    body.desc.kinematic = kinematic;
    if (kinematic) {
      makeKinematic(body);
    } else {
      btTransform at = body.simulationTransform();
      rigid.setWorldTransform(at);
      rigid.setInterpolationWorldTransform(at);
      rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      applyDynamicMass(body);
    }
    if (body.inWorld()) {
      addToWorld(body);
      for (JointId id : body.joints) attach(joints.at(id));
    }
    if (!kinematic) {
      rigid.forceActivationState(ACTIVE_TAG);  // leave DISABLE_DEACTIVATION so it may sleep again
      rigid.activate(true);
    }
  }

  void attach(Joint& joint) {
    Body* a = find(joint.a);
    Body* b = find(joint.b);
    if (joint.inWorld || !a->inWorld() || !b->inWorld()) return;
    world.addConstraint(joint.constraint.get(), true);
    joint.inWorld = true;
    // A contact manifold made before the joint would still be solved, so drop the pair outright.
    btBroadphaseProxy* proxyA = a->object->getBroadphaseHandle();
    btBroadphaseProxy* proxyB = b->object->getBroadphaseHandle();
    broadphase.getOverlappingPairCache()->removeOverlappingPair(proxyA, proxyB, &dispatcher);
  }

  void detach(Joint& joint) {
    if (!joint.inWorld) return;
    world.removeConstraint(joint.constraint.get());
    joint.inWorld = false;
  }

  void takeOut(Body& body) {
    for (JointId id : body.joints) detach(joints.at(id));
    removeFromWorld(body);
  }

  void putBack(Body& body) {
    addToWorld(body);
    for (JointId id : body.joints) attach(joints.at(id));
    body.object->activate(true);
  }

  // Enabling afresh gives a body that had left the bounds another chance inside them.
  void setEnabled(Body& body, bool enabled) {
    if (body.inWorld()) takeOut(body);
    body.enabled = enabled;
    body.outOfBounds = false;
    if (enabled) putBack(body);
  }

  bool hasBounds = false;
  btVector3 boundsMin, boundsMax;
  std::vector<Body*> group;            // scratch for leaveBounds
  std::unordered_set<BodyId> visited;  // scratch for leaveBounds

  bool outsideBounds(const Body& body) const {
    btVector3 lo, hi;
    body.object->getCollisionShape()->getAabb(body.object->getWorldTransform(), lo, hi);
    for (int axis = 0; axis < 3; ++axis)
      if (hi[axis] < boundsMin[axis] || lo[axis] > boundsMax[axis]) return true;
    return false;
  }

  // Dynamic bodies that have wholly left the bounds leave the simulation, jointed ones together
  // once every one of them is out: a ragdoll half across the edge stays whole.
  void leaveBounds() {
    if (!hasBounds) return;
    visited.clear();
    for (auto& [id, body] : bodies) {
      // A body asleep has not moved out since it was last looked at.
      if (!body->inWorld() || !body->isDynamic() || !body->object->isActive() || visited.contains(id))
        continue;
      group.assign(1, body.get());
      visited.insert(id);
      bool allOut = true;
      for (std::size_t i = 0; i < group.size(); ++i) {
        allOut = allOut && outsideBounds(*group[i]);
        for (JointId j : group[i]->joints) {
          const Joint& joint = joints.at(j);
          Body* other = find(joint.a == group[i]->id ? joint.b : joint.a);
          if (other && other->inWorld() && other->isDynamic() && visited.insert(other->id).second)
            group.push_back(other);
        }
      }
      if (!allOut) continue;
      for (Body* out : group) {
        takeOut(*out);
        out->outOfBounds = true;
      }
    }
  }

  // True when a step could move something: a dynamic body awake, or a kinematic body set to a
  // new place since the last step (it may push a sleeping body).
  bool anythingToStep() const {
    for (const auto& [id, body] : bodies) {
      if (!body->inWorld() || !body->rigid()) continue;
      if (body->desc.kinematic) {
        btTransform set;
        body->motion->getWorldTransform(set);
        if (!(set == body->object->getWorldTransform())) return true;
      } else if (body->object->isActive()) {
        return true;
      }
    }
    return false;
  }

  void destroyJoint(JointId id) {
    auto it = joints.find(id);
    if (it == joints.end()) return;
    detach(it->second);
    for (BodyId bodyId : {it->second.a, it->second.b}) {
      if (Body* body = find(bodyId)) std::erase(body->joints, id);
    }
    joints.erase(it);
  }

  ContactPair contactOf(const btPersistentManifold& manifold, const Body& a, const Body& b) const {
    const btManifoldPoint& point = manifold.getContactPoint(0);
    Vec3 at = fromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5f));
    return {a.id, b.id, a.desc.user, b.desc.user, at};
  }

  // Walks the manifolds instead of using Bullet's contact callbacks, which proved unreliable. A pair
  // touches while its manifold holds any point, the same rule Bullet uses to start and end contacts.
  void collectContacts() {
    std::unordered_set<std::uint64_t> now;
    begun.clear();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
      const Body* a = bodyOf(manifold.getBody0());
      const Body* b = bodyOf(manifold.getBody1());
      if (manifold.getNumContacts() == 0 || !a || !b) continue;
      std::uint64_t key = pairKey(a->id, b->id);
      if (now.insert(key).second && !touching.contains(key)) begun.push_back(contactOf(manifold, *a, *b));
    }
    touching = std::move(now);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->id = impl_->nextBody++;
  body->desc = sanitized(desc);
  impl_->buildObject(*body);
  impl_->addToWorld(*body);
  BodyId id = body->id;
  impl_->bodies.emplace(id, std::move(body));
  return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
  Body* body = impl_->find(id);
  if (!body) return;
  for (JointId joint : std::vector<JointId>(body->joints)) impl_->destroyJoint(joint);
  if (body->inWorld()) impl_->removeFromWorld(*body);
  std::erase_if(impl_->begun, [id](const ContactPair& pair) { return pair.a == id || pair.b == id; });
  impl_->bodies.erase(id);
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

std::optional<BodyInfo> PhysicsWorld::info(BodyId id) const {
  const Body* body = impl_->find(id);
  if (!body) return std::nullopt;
  const BodyDesc& desc = body->desc;
  BodyKind kind = desc.isStatic ? BodyKind::Static : desc.kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  return BodyInfo{kind,       desc.shape,    desc.shapeOffset, desc.mass,
                  desc.layer, body->enabled, body->continuous, desc.user};
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  Body* body = impl_->find(id);
  if (body && body->enabled != enabled) impl_->setEnabled(*body, enabled);
}

bool PhysicsWorld::isEnabled(BodyId id) const {
  const Body* body = impl_->find(id);
  return body && body->enabled;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  Body* body = impl_->find(id);
  if (!body || body->desc.kinematic == kinematic) return;
  if (!body->rigid()) {
    warn("static body " + std::to_string(id) + " can't change to kinematic or dynamic");
    return;
  }
  impl_->setKinematic(*body, kinematic);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  const Body* body = impl_->find(id);
  return body && body->desc.kinematic;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  Body* body = impl_->find(id);
  if (!body) return;
  if (!body->rigid() || !isValidMass(mass)) {
    warn("ignoring mass " + std::to_string(mass) + " for body " + std::to_string(id));
    return;
  }
  body->desc.mass = mass;
  if (body->isDynamic()) impl_->applyDynamicMass(*body);
}

float PhysicsWorld::mass(BodyId id) const {
  const Body* body = impl_->find(id);
  return body ? body->desc.mass : 0.f;
}

void PhysicsWorld::setContinuous(BodyId id, bool continuous) {
  Body* body = impl_->find(id);
  if (!body || !body->rigid()) return;
  body->continuous = continuous;
  btScalar radius = continuous ? inscribedRadius(body->desc.shape) : 0.f;
  body->object->setCcdMotionThreshold(radius * kCcdThresholdShare);
  body->object->setCcdSweptSphereRadius(radius * kCcdSweptShare);
}

bool PhysicsWorld::isContinuous(BodyId id) const {
  const Body* body = impl_->find(id);
  return body && body->continuous;
}

void PhysicsWorld::addVelocityChange(BodyId id, const Vec3& deltaV) {
  Body* body = impl_->find(id);
  if (!body || !body->isDynamic()) return;
  if (!isFinite(deltaV)) {
    warn("ignoring non-finite velocity change for body " + std::to_string(id));
    return;
  }
  // Setting the velocity directly keeps it exact, where an impulse would round through the mass.
  btRigidBody& rigid = *body->rigid();
  rigid.setLinearVelocity(rigid.getLinearVelocity() + toBt(deltaV));
  rigid.activate(true);
}

Vec3 PhysicsWorld::linearVelocity(BodyId id) const {
  const Body* body = impl_->find(id);
  return body && body->rigid() ? fromBt(body->rigid()->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setLinearVelocity(BodyId id, const Vec3& velocity) {
  Body* body = impl_->find(id);
  if (!body || !body->isDynamic()) return;
  if (!isFinite(velocity)) {
    warn("ignoring non-finite velocity for body " + std::to_string(id));
    return;
  }
  body->rigid()->setLinearVelocity(toBt(velocity));
  body->rigid()->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const Body* body = impl_->find(id);
  return body && body->rigid() ? fromBt(body->rigid()->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setTransform(BodyId id, const Vec3& position, const Quat& rotation) {
  Body* body = impl_->find(id);
  if (!body) return;
  if (!isFinite(position) || !isUsableRotation(rotation)) {
    warn("ignoring unusable transform for body " + std::to_string(id));
    return;
  }
  btTransform to(toBt(rotation), toBt(position));
  if (body->outOfBounds) {
    // Placed back inside the bounds, the body joins the simulation again.
    body->object->setWorldTransform(to);
    if (impl_->outsideBounds(*body)) {
      body->rigid()->setInterpolationWorldTransform(to);
      body->motion->setWorldTransform(to);
      return;
    }
    body->outOfBounds = false;
    impl_->putBack(*body);
  }
  if (body->desc.kinematic) {
    body->motion->setWorldTransform(to);  // Bullet derives the velocity that pushes others from this
    return;
  }
  body->object->setWorldTransform(to);
  if (btRigidBody* rigid = body->rigid()) {
    rigid->setInterpolationWorldTransform(to);
    rigid->clearForces();
    rigid->activate(true);
    body->motion->setWorldTransform(to);
  }
  if (body->inWorld()) impl_->world.updateSingleAabb(body->object.get());
}

BodyTransform PhysicsWorld::getTransform(BodyId id) const {
  const Body* body = impl_->find(id);
  if (!body) return {};
  btTransform t = body->object->getWorldTransform();
  if (body->motion) body->motion->getWorldTransform(t);
  return {fromBt(t.getOrigin()), fromBt(t.getRotation())};
}

JointId PhysicsWorld::createJoint(const JointDesc& desc) {
  Body* a = impl_->find(desc.a);
  Body* b = impl_->find(desc.b);
  if (!a || !b || a == b || !a->rigid() || !b->rigid() || !isFinite(desc.anchor)) {
    warn("can't join bodies " + std::to_string(desc.a) + " and " + std::to_string(desc.b) +
         ": a joint needs two different non-static bodies and a finite anchor");
    return kNoJoint;
  }
  JointId id = impl_->nextJoint++;
  Joint& joint = impl_->joints[id];
  joint.a = a->id;
  joint.b = b->id;
  joint.constraint =
      makeConstraint(desc, *a->rigid(), a->simulationTransform(), *b->rigid(), b->simulationTransform());
  a->joints.push_back(id);
  b->joints.push_back(id);
  impl_->attach(joint);
  return id;
}

void PhysicsWorld::destroyJoint(JointId id) { impl_->destroyJoint(id); }

std::size_t PhysicsWorld::jointCount() const { return impl_->joints.size(); }

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            std::uint32_t layerMask) const {
  Vec3 unit = direction.normalized();
  bool usable = isFinite(origin) && isFinite(unit) && unit.length() > 0 && maxDistance >= 0;  // NaN fails too
  if (!usable) {
    warn("ignoring unusable ray cast");
    return std::nullopt;
  }
  float length = std::min(maxDistance, kMaxRayLength);
  if (length == 0) return std::nullopt;
  btVector3 from = toBt(origin);
  btVector3 to = toBt(origin + unit * length);
  LayerRayCallback closest(from, to, layerMask);
  impl_->world.rayTest(from, to, closest);
  const Body* body = bodyOf(closest.m_collisionObject);
  if (!closest.hasHit() || !body) return std::nullopt;
  return RayHit{body->id, fromBt(closest.m_hitPointWorld), fromBt(closest.m_hitNormalWorld.normalized()),
                float(closest.m_closestHitFraction) * length, body->desc.user};
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
  if (!isFinite(gravity)) {
    warn("ignoring non-finite gravity");
    return;
  }
  impl_->world.setGravity(toBt(gravity));
  // Bodies already in the world keep the gravity they were given when they came in.
  for (auto& [id, body] : impl_->bodies)
    if (btRigidBody* rigid = body->rigid()) {
      rigid->setGravity(toBt(gravity));
      rigid->activate(true);
    }
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setCollisionMask(std::uint32_t layer, std::uint32_t mask) {
  if (layer >= kLayerCount) {
    warn("collision mask for layer " + std::to_string(layer) + " out of range, ignored");
    return;
  }
  impl_->masks[layer] = mask;
}

std::uint32_t PhysicsWorld::collisionMask(std::uint32_t layer) const {
  return layer < kLayerCount ? impl_->masks[layer] : 0;
}

void PhysicsWorld::setSimulationBounds(const Vec3& min, const Vec3& max) {
  // Infinite sides are fine (a box open on some sides); NaN or an inside-out box is not.
  auto bad = [](float v) { return std::isnan(v); };
  if (bad(min.x) || bad(min.y) || bad(min.z) || bad(max.x) || bad(max.y) || bad(max.z) || min.x > max.x ||
      min.y > max.y || min.z > max.z) {
    warn("ignoring unusable simulation bounds");
    return;
  }
  impl_->hasBounds = true;
  impl_->boundsMin = toBt(min);
  impl_->boundsMax = toBt(max);
}

bool PhysicsWorld::isMoving(BodyId id) const {
  const Body* body = impl_->find(id);
  return body && body->inWorld() && body->isDynamic() && body->object->isActive();
}

void PhysicsWorld::step(float dt) {
  if (dt == 0) return;
  if (!std::isfinite(dt) || dt < 0) {
    warn("ignoring step of " + std::to_string(dt) + " s");
    return;
  }
  const int steps = std::min(kMaxSubSteps, std::max(1, int(std::ceil(dt / kMaxSubstep))));
  const btScalar substep = std::min(btScalar(dt) / btScalar(steps), kMaxSubstep);
  // No fixed-step bookkeeping (maximum of zero substeps): each call is one step of exactly
  // `substep`, and the drawn transforms are the simulated ones.
  impl_->leaveBounds();
  if (impl_->anythingToStep()) {
    for (int i = 0; i < steps; ++i) impl_->world.stepSimulation(substep, 0);
    impl_->leaveBounds();
  }
  impl_->collectContacts();
}

const std::vector<ContactPair>& PhysicsWorld::contactsBegun() const { return impl_->begun; }

}  // namespace platform
