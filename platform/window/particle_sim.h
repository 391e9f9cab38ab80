// What a particle effect looks like on screen. The effect itself only keeps its state and its
// clock; this follows each playing effect's clock and keeps the particles it has sprayed, so
// they freeze when the effect is paused and vanish when it is stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/animation.h"
#include "platform/color.h"
#include "platform/math.h"

namespace platform {

class ParticleSim {
 public:
  // Brings every effect's particles up to its clock; effects not listed are forgotten.
  void sync(const std::vector<ParticleEffect*>& effects);

  struct Live {
    Vec3 position;
    float size;  // edge length in world units
    Color color;
  };
  void forEachLive(const std::function<void(const Live&)>& fn) const;
  std::size_t liveCount() const;

  static constexpr float kGravity = 4.f;  // world units per second squared, a light fall

 private:
  struct Particle {
    Vec3 origin, velocity;
    double birth;  // on the effect's clock
  };
  struct Track {
    const ParticleEffect* effect = nullptr;
    double clock = 0;
    std::uint64_t emitted = 0;
    std::uint64_t seed = 0;
    std::vector<Particle> particles;
  };
  std::unordered_map<const ParticleEffect*, Track> tracks_;
  std::uint64_t nextSeed_ = 0x9e3779b97f4a7c15ull;

  static void emit(Track& t, const ParticleEffect& e, double now);
};

}  // namespace platform
