/*
 * Moves an animator's clock on and poses its object for the new time, and reports animator and
 * particle state as fields.
 */
#include "platform/animation.h"

#include "platform/fields.h"
#include "platform/game_object.h"

namespace platform {

void Animator::advance(float dt) {
  if (!enabled()) return;
  // At speed 2, a dt of 0.5 adds one second; while disabled, time stands still.
  time += static_cast<double>(dt) * speed;
  if (pose) pose(gameObject(), time);
}

void Animator::inspect(Fields& f) const {
  f.add("enabled", enabled());
  f.add("speed", speed);
  f.add("time", time);
}

void ParticleEffect::inspect(Fields& f) const {
  // Indexed by State, so the order must match its enumerators.
  static const char* names[] = {"stopped", "playing", "paused"};
  f.add("state", names[static_cast<int>(state_)]);
  f.add("time", time_);
}

}  // namespace platform
