// The drum kits and the one-shots made from them, rendered once per track and mixed in at every
// hit.
#pragma once

#include <cstdint>

#include "content/music_synth.h"

namespace content::music {

enum class Perc { None, Clap, Tom, Rim, Shaker };

struct Kit {
  float kickHz, kickDecay, kickDrive;  // the pitch a kick falls to, how long it booms, its grit
  float snareHz, snareDecay;           // the snare's body and the length of its rattle
  float hatDecay;
  Perc perc;
  bool crash;  // a cymbal marks each section
};

inline constexpr Kit kFunkKit{55, 0.09f, 0.2f, 190, 0.12f, 0.03f, Perc::Clap, true};
inline constexpr Kit kJazzKit{60, 0.12f, 0, 210, 0.2f, 0.05f, Perc::Rim, false};
inline constexpr Kit kClubKit{48, 0.16f, 0.3f, 180, 0.14f, 0.03f, Perc::Clap, true};
inline constexpr Kit kCountryKit{62, 0.07f, 0, 220, 0.09f, 0.03f, Perc::Shaker, false};
inline constexpr Kit kTrapKit{45, 0.25f, 0.5f, 200, 0.15f, 0.025f, Perc::Clap, false};
inline constexpr Kit kHorrorKit{42, 0.2f, 0.2f, 160, 0.18f, 0.04f, Perc::Tom, true};
inline constexpr Kit kIronKit{50, 0.12f, 0.8f, 170, 0.15f, 0.03f, Perc::Tom, true};
inline constexpr Kit kBreaksKit{58, 0.08f, 0.4f, 230, 0.13f, 0.025f, Perc::Rim, true};
inline constexpr Kit kSoftKit{50, 0.1f, 0, 200, 0.1f, 0.04f, Perc::Shaker, false};

Mono kickSound(const Kit& kit);
Mono snareSound(const Kit& kit);
// Filtered noise with an exponential fall: hats, shakers and cymbals differ in colour and length.
Mono noiseHit(float decay, float lowCut, float attack, std::uint32_t seed);
// A tom, or the click of a rim: a sine falling in pitch.
Mono drumTone(float hz, float decay, float fallRatio);
// The kit's own extra: a clap, a tom, a rim click or a shaker.
Mono percSound(const Kit& kit);

}  // namespace content::music
