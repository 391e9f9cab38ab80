/*
 * On each sync, adds the particles due by an effect's clock and drops the expired ones;
 * forEachLive then works out position, size and fade from age alone, with no step-by-step
 * integration. A particle's birth follows from its index and the rate, and its direction and speed
 * from its index and the track's seed. Tracks are keyed by effect pointer and read through it, so
 * listed effects must stay alive until forEachLive is done or the next sync drops them.
 */
#include "platform/window/particle_sim.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/game_object.h"

namespace platform {

namespace {

// Scrambles the bits so that neighbouring inputs give unlike results, which lets emit draw from h,
// h + 1 and h + 2.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float unit(std::uint64_t h) { return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24); }

// A spray starts with a burst, then keeps the effect's rate.
std::uint64_t burstSize(const ParticleEffect& e) {
  return static_cast<std::uint64_t>(std::clamp(std::lround(e.rate * 0.15f), 1l, 200l));
}

// At rate 20 the burst is 3: particles 0 to 2 are born at 0, particle 3 at 0.05 and particle 4 at
// 0.1.
double birthOf(const ParticleEffect& e, std::uint64_t k) {
  std::uint64_t burst = burstSize(e);
  return k < burst ? 0.0 : static_cast<double>(k - burst + 1) / e.rate;
}

}  // namespace

void ParticleSim::emit(Track& t, const ParticleEffect& e, double now) {
  // Written as negations so that NaN is refused too; birthOf divides by the rate.
  if (!(e.rate > 0) || !(e.lifetime > 0)) return;
  // Particles already past their lifetime would never show: skip straight past them.
  double oldest = now - e.lifetime;
  if (oldest > 0 && birthOf(e, t.emitted) < oldest) {
    // With rate 20, lifetime 2 and now 10, oldest is 8 and the counter jumps to 162, whose birth
    // is exactly 8.
    auto skipTo = static_cast<std::uint64_t>(std::floor(oldest * e.rate)) + burstSize(e);
    t.emitted = std::max(t.emitted, skipTo > 0 ? skipTo - 1 : 0);
  }
  Vec3 origin = e.gameObject().transform().position();
  float lo = std::min(e.speedMin, e.speedMax), hi = std::max(e.speedMin, e.speedMax);
  // Caps one call at 4096 particles; the counter persists, so the next sync carries on from there.
  for (int guard = 0; guard < 4096; ++guard) {
    double birth = birthOf(e, t.emitted);
    // The burst, born at 0, is let through even when a non-looping effect has no duration.
    if (birth > now || (!e.loop && birth > 0 && birth >= e.duration)) break;
    std::uint64_t h = mix(t.seed ^ (t.emitted * 0x100000001b3ull));
    Vec3 dir{unit(h) * 2 - 1, unit(mix(h)) * 2 - 1, unit(mix(h + 1)) * 2 - 1};
    // The added lift tilts a level direction about 31 degrees upwards.
    dir = (dir.normalized() + Vec3{0, 0.6f, 0}).normalized();
    float speed = lo + (hi - lo) * unit(mix(h + 2));
    t.particles.push_back({origin, dir * speed, birth});
    ++t.emitted;
  }
}

void ParticleSim::sync(const std::vector<ParticleEffect*>& effects) {
  std::unordered_set<const ParticleEffect*> seen;
  for (ParticleEffect* e : effects) {
    if (e->state() == ParticleEffect::State::Stopped || e->gameObject().isDestroyed()) continue;
    seen.insert(e);
    Track& t = tracks_[e];
    double now = e->time();
    // A fresh entry has a null effect; a clock that ran backwards means a restart, which gets a
    // new seed.
    if (t.effect != e || now < t.clock) {  // new, or played again from the start
      t = Track{};
      t.effect = e;
      t.seed = mix(nextSeed_++);
    }
    if (e->isPlaying()) emit(t, *e, now);
    t.clock = now;
    std::erase_if(t.particles, [&](const Particle& p) { return now - p.birth > e->lifetime; });
  }
  std::erase_if(tracks_, [&](const auto& kv) { return !seen.count(kv.first); });
}

void ParticleSim::forEachLive(const std::function<void(const Live&)>& fn) const {
  for (const auto& [effect, t] : tracks_) {
    if (!effect->gameObject().activeInHierarchy()) continue;
    for (const Particle& p : t.particles) {
      float age = static_cast<float>(t.clock - p.birth);
      float life = effect->lifetime > 0 ? std::clamp(age / effect->lifetime, 0.f, 1.f) : 1.f;
      Vec3 pos = p.origin + p.velocity * age - Vec3{0, 0.5f * kGravity * age * age, 0};
      Color c = effect->startColor;
      // At half life, alpha and size are both down to 75 percent.
      c.a *= 1 - life * life;
      fn({pos, effect->size * (1 - 0.5f * life), c});
    }
  }
}

// Includes particles of inactive objects, which forEachLive skips.
std::size_t ParticleSim::liveCount() const {
  std::size_t n = 0;
  for (const auto& kv : tracks_) n += kv.second.particles.size();
  return n;
}

}  // namespace platform
