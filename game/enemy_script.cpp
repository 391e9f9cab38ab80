/*
 * Turns an animated enemy into a thrown ragdoll. Waking makes its rigid bodies kinematic; a
 * knock-out casts a camera ray through a point mirrored from the tap and, only on a hit, frees the
 * bodies and pushes the root one along the ray. The voice methods use the audio source fetched on
 * waking.
 */
#include "game/enemy_script.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace game {

void enemyScript::awake() {
  anim = gameObject().getComponent<platform::Animator>();
  // Forces and gravity do not move kinematic bodies, so the animator holds the pose until
  // ChangeRagdoll.
  SetKinematic(true);
  audioSource = gameObject().getComponent<platform::AudioSource>();
}

void enemyScript::SetKinematic(bool newValue) {
  for (platform::RigidBody* rb : gameObject().getComponentsInChildren<platform::RigidBody>(false))
    rb->setKinematic(newValue);
}

void enemyScript::ChangeRagdoll() {
  SetKinematic(false);
  // A running animator would keep writing its pose over the bones that physics now moves.
  if (anim) anim->setEnabled(false);
  for (platform::RigidBody* rb : gameObject().getComponentsInChildren<platform::RigidBody>(false)) {
    rb->setCollisionDetection(platform::CollisionDetection::Continuous);
    rb->setMass(0.8f);
  }
  if (auto* root = gameObject().getComponent<platform::RigidBody>())
    root->setCollisionDetection(platform::CollisionDetection::Continuous);
}

platform::Vec2 enemyScript::knockOutPoint(const platform::Vec3& p, const platform::Vec2& m) {
  // C is the midpoint of target and tap; S = C - 2(C - P) mirrors the tap through the target
  // at half the distance.
  platform::Vec3 c = (p + platform::Vec3{m.x, m.y, 0}) / 2.f;
  // With target x 100 and tap x 120, c is 110 and s is 110 - 2 * 10 = 90.
  platform::Vec3 s = c - (c - p) * 2.f;
  return {s.x, s.y};
}

void enemyScript::KnockOut(int damegePower, platform::GameObject* target) {
  if (!target) return;
  platform::Camera* cam = engine().mainCamera();
  if (!cam) {
    engine().log("knock-out: there is no main camera");
    return;
  }
  platform::Vec2 s = knockOutPoint(target->transform().position(), engine().input().position());
  platform::Ray ray = cam->screenPointToRay(s);
  auto hit =
      engine().raycast(ray, std::numeric_limits<float>::infinity(), platform::Engine::kDefaultRaycastLayers);
  if (!hit) return;  // the enemy stays standing
  // The bodies must be freed before the push, since a kinematic body does not respond to it.
  ChangeRagdoll();
  knockedOut = true;
  if (auto* root = gameObject().getComponent<platform::RigidBody>())
    root->addVelocityChange(ray.direction * static_cast<float>(damegePower));
  else
    engine().log("enemy " + gameObject().name() + " has no rigid body to push");
}

void enemyScript::PlayScream() {
  if (scream && audioSource) audioSource->playOneShot(scream);
}

void enemyScript::PlayShout() {
  if (shout && audioSource) audioSource->playOneShot(shout);
}

void enemyScript::PlayAttack() {
  // The log line reads the clip's description, so a null clip has to leave first.
  if (!attack) return;
  engine().log("開始ボイスは" + attack->description);
  if (audioSource) audioSource->playOneShot(attack);
}

void enemyScript::inspect(platform::Fields& f) const { ENEMYSCRIPT_FIELDS(BRAKKON_INSPECT_FIELD) }

}  // namespace game
