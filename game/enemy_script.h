// enemyScript: an enemy that stands animated until it is hit, then turns into a ragdoll and is
// thrown along a ray cast through a point beyond the target, away from the tap.
#pragma once

#include <string>

#include "game/field_list.h"
#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class Animator;
class AudioSource;
}  // namespace platform

namespace game {

// The enemy's fields; knockedOut tells whether the last KnockOut's ray hit something.
#define ENEMYSCRIPT_FIELDS(F)                                                                 \
  F(public, std::string, rootString, "Root/Hips/Spine_01/Spine_02/Spine_03/Neck/Head/Hanaji") \
  F(private, platform::Animator*, anim, nullptr)                                              \
  F(public, platform::ClipRef, shout, nullptr)                                                \
  F(public, platform::ClipRef, scream, nullptr)                                               \
  F(public, platform::ClipRef, attack, nullptr)                                               \
  F(private, platform::AudioSource*, audioSource, nullptr)                                    \
  F(public, bool, knockedOut, false)

class enemyScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(enemyScript)

  ENEMYSCRIPT_FIELDS(BRAKKON_PUBLIC_FIELD)

  void awake() override;

  void SetKinematic(bool newValue);
  void ChangeRagdoll();
  void KnockOut(int damegePower, platform::GameObject* target);
  void PlayScream();
  void PlayShout();
  void PlayAttack();

  void inspect(platform::Fields& f) const override;

  // The screen point the knock-out ray goes through: beyond the target P, away from the
  // pointer M, at half their distance.
  static platform::Vec2 knockOutPoint(const platform::Vec3& target, const platform::Vec2& pointer);

 private:
  ENEMYSCRIPT_FIELDS(BRAKKON_PRIVATE_FIELD)
};

}  // namespace game
