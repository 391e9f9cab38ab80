// Behaviours for objects placed in scenes and stage backgrounds: props that a knocked-out
// enemy knocks loose, a test enemy that falls as a ragdoll when clicked, and side-following
// cameras. They act only on the objects that carry them.
#pragma once

#include "platform/behaviour.h"

namespace platform {
class Animator;
class GameObject;
class RigidBody;
}  // namespace platform

namespace props {

// An animal standing in a background: kinematic and animated until something hits it, then a
// free body that physics moves, its animation stopped.
class animalScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(animalScript)
  platform::RigidBody* rb = nullptr;  // taken from the object on its first frame
  void start() override;
  void onCollisionEnter(const platform::Collision& c) override;
  void inspect(platform::Fields& f) const override;

 private:
  platform::Animator* anim = nullptr;
};

// A glass pane: kinematic until something hits it.
class glassScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(glassScript)
  platform::RigidBody* rb = nullptr;  // taken from the object when it is created
  void awake() override;
  void onCollisionEnter(const platform::Collision& c) override;
  void inspect(platform::Fields& f) const override;
};

// A figure held by its animation until a click: every test enemy in the scene hears the same
// click, and when the click's ray hits any rigid body, each one falls as a ragdoll and pushes
// the hit body along the ray.
class testEnemy : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(testEnemy)
  static constexpr float kPush = 100;
  void start() override;
  void update() override;
  // The kinematic flag of every rigid body on this object and its active children.
  void SetKinematic(bool newValue);
  void ChangeRagdoll();
  void inspect(platform::Fields& f) const override;

 private:
  platform::Animator* anim = nullptr;
};

// A camera that keeps beside its player: `cameraDistance` along x from it, at `cameraHeight`,
// level with it in z; the player's height is ignored and the camera's rotation kept.
class FollowCamera : public platform::Behaviour {
 public:
  platform::GameObject* Player = nullptr;
  float cameraHeight = 10;
  float cameraDistance = 5;
  void update() override;
  void inspect(platform::Fields& f) const override;
};

class zombie_mocap_01_follow_player : public FollowCamera {
 public:
  BRAKKON_COMPONENT(zombie_mocap_01_follow_player)
};

class dance_mocap_01_follow_player : public FollowCamera {
 public:
  BRAKKON_COMPONENT(dance_mocap_01_follow_player)
};

}  // namespace props
