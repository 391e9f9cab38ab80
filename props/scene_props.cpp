/*
 * Hands objects over from animation or a kinematic hold to physics, and keeps a camera beside a
 * followed object. The two props look up their body once and free it on collision; testEnemy holds
 * its own bodies from start and frees them when a click's ray meets a body. Looked-up components
 * may be missing, so each is tested before use.
 */
#include "props/scene_props.h"

#include <limits>
#include <string>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace props {

void animalScript::start() {
  rb = gameObject().getComponent<platform::RigidBody>();
  anim = gameObject().getComponent<platform::Animator>();
  if (!rb) engine().log("animalScript on \"" + gameObject().name() + "\" has no rigid body to set free");
}

// Every collision sets it free; once free, further ones change nothing.
void animalScript::onCollisionEnter(const platform::Collision&) {
  if (rb) rb->setKinematic(false);
  if (anim) anim->setEnabled(false);
}

void animalScript::inspect(platform::Fields& f) const {
  f.add("rb", rb);
  f.add("anim", anim);
}

void glassScript::awake() {
  rb = gameObject().getComponent<platform::RigidBody>();
  if (!rb) engine().log("glassScript on \"" + gameObject().name() + "\" has no rigid body to set free");
}

void glassScript::onCollisionEnter(const platform::Collision&) {
  if (rb) rb->setKinematic(false);
}

void glassScript::inspect(platform::Fields& f) const { f.add("rb", rb); }

void testEnemy::start() {
  anim = gameObject().getComponent<platform::Animator>();
  SetKinematic(true);
}

void testEnemy::update() {
  // Nothing records that the figure has fallen: a later click that hits a body pushes again, while
  // ChangeRagdoll just sets the same state once more.
  if (!engine().input().pressedThisFrame()) return;
  platform::Camera* cam = engine().mainCamera();
  if (!cam) return;
  const platform::Ray ray = cam->screenPointToRay(engine().input().position());
  auto hit =
      engine().raycast(ray, std::numeric_limits<float>::infinity(), platform::Engine::kDefaultRaycastLayers);
  // A click on nothing, or on a collider without a rigid body, leaves the figure standing.
  if (!hit || !hit->rigidBody) return;
  // Freed before the push, so that a hit body belonging to this figure is no longer kinematic when
  // its velocity changes.
  ChangeRagdoll();
  hit->rigidBody->addVelocityChange(ray.direction * kPush);
}

void testEnemy::SetKinematic(bool newValue) {
  for (platform::RigidBody* rb : gameObject().getComponentsInChildren<platform::RigidBody>(false))
    rb->setKinematic(newValue);
}

void testEnemy::ChangeRagdoll() {
  SetKinematic(false);
  if (anim) anim->setEnabled(false);
}

void testEnemy::inspect(platform::Fields& f) const { f.add("anim", anim); }

void FollowCamera::update() {
  if (!Player) return;
  const platform::Vec3 p = Player->transform().position();
  engine().log(std::to_string(p.x));
  // With the default distances, a player at x 3 and z 7 puts the camera at (8, 10, 7).
  gameObject().transform().setPosition({p.x + cameraDistance, cameraHeight, p.z});
}

void FollowCamera::inspect(platform::Fields& f) const {
  f.add("Player", Player);
  f.add("cameraHeight", cameraHeight);
  f.add("cameraDistance", cameraDistance);
}

}  // namespace props
