/*
 * Renders drum hits as one-shot mono buffers from decaying sines and filtered noise. The
 * generators work frame by frame, multiplying their levels by factors from fall(), and end with
 * taper(). noiseHit and drumTone are also building blocks: the snare lays a tone over the first,
 * and percSound picks or layers them to suit the kit. The noise seeds are fixed, so a kit sounds
 * the same at each rendering.
 */
#include "content/music_percussion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content::music {

namespace {

// Fades a one-shot in over a millisecond and out over its last tenth, so no hit starts or ends
// with a step.
void taper(Mono& s) {
  const int n = static_cast<int>(s.size()), in = std::min(n / 4, kRate / 1000), out = std::max(1, n / 10);
  for (int i = 0; i < in; ++i)
    s[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
  // With n = 1000 this covers the last 100 frames: the final one becomes 0 and the one 50 before
  // it keeps a quarter of its level.
  for (int i = 0; i < out; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(out);
    s[static_cast<std::size_t>(n - 1 - i)] *= u * u;
  }
}

// Three quick bursts of band-passed noise and a short tail: hands clapping together.
Mono clapSound() {
  Mono out(static_cast<std::size_t>(framesOf(0.45f)));
  Noise noise(37);
  Biquad band;
  band.bandPass(1300, qOf(0.5f));
  const float tail = fall(0.09f), burst = fall(0.006f);
  const int gap = framesOf(0.011f);
  float amp = 1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int at = static_cast<int>(i);
    // The level restarts at 0, 11 and 22 ms. From 33 ms on it is not reset, so the tail carries on
    // from where the third burst has fallen to.
    const bool bursting = at < 3 * gap;
    if (bursting && at % gap == 0) amp = 1;
    amp *= bursting ? burst : tail;
    out[i] = band.run(noise.next()) * 2.5f * amp;
  }
  taper(out);
  return out;
}

}  // namespace

Mono kickSound(const Kit& kit) {
  Mono out(static_cast<std::size_t>(framesOf(kit.kickDecay * 4)));
  const SineTable& sin = sine();
  Noise noise(11);
  float phase = 0, amp = 1, sweep = 1, click = 1;
  const float ka = fall(kit.kickDecay), ks = fall(0.03f), kc = fall(0.002f), drive = 1 + 3 * kit.kickDrive;
  for (float& v : out) {
    // Phase counts turns, not radians. With kickHz at 50 the pitch starts near 200 Hz and sinks
    // towards 50 as sweep dies away.
    phase += kit.kickHz * (1 + 3 * sweep) / kRate;
    if (phase >= 1) phase -= 1;
    v = softClip((sin(phase) * amp + 0.15f * click * noise.next()) * drive);
    amp *= ka, sweep *= ks, click *= kc;
  }
  taper(out);
  return out;
}

Mono noiseHit(float decay, float lowCut, float attack, std::uint32_t seed) {
  Mono out(static_cast<std::size_t>(framesOf(decay * 3 + attack)));
  Noise noise(seed);
  OnePole a{onePole(lowCut)}, b{onePole(lowCut)};
  const float ka = fall(decay), rise = 1.f / static_cast<float>(framesOf(attack));
  float amp = 1, in = 0;
  for (float& v : out) {
    in = std::min(1.f, in + rise);
    v = b.high(a.high(noise.next())) * amp * in;
    amp *= ka;
  }
  taper(out);
  return out;
}

Mono snareSound(const Kit& kit) {
  Mono out = noiseHit(kit.snareDecay, 900, 0.001f, 23);
  const SineTable& sin = sine();
  float phase = 0, amp = 1, sweep = 1;
  const float ka = fall(0.05f), ks = fall(0.02f);
  for (float& v : out) {
    phase += kit.snareHz * (1 + 0.5f * sweep) / kRate;
    if (phase >= 1) phase -= 1;
    // v still holds the noise here, so the tone is mixed into it and can last no longer than the
    // noise does.
    v = 0.75f * v + 0.7f * sin(phase) * amp;
    amp *= ka, sweep *= ks;
  }
  taper(out);
  return out;
}

Mono drumTone(float hz, float decay, float fallRatio) {
  Mono out(static_cast<std::size_t>(framesOf(decay * 4)));
  const SineTable& sin = sine();
  float phase = 0, amp = 1, sweep = 1;
  const float ka = fall(decay), ks = fall(0.05f);
  for (float& v : out) {
    phase += hz * (1 + fallRatio * sweep) / kRate;
    if (phase >= 1) phase -= 1;
    v = sin(phase) * amp;
    amp *= ka, sweep *= ks;
  }
  taper(out);
  return out;
}

Mono percSound(const Kit& kit) {
  switch (kit.perc) {
    case Perc::Clap:
      return clapSound();
    case Perc::Tom:
      return drumTone(kit.kickHz * 2.2f, 0.2f, 0.6f);
    case Perc::Rim: {
      Mono click = drumTone(1700, 0.012f, 0.1f), body = noiseHit(0.01f, 2000, 0.0005f, 41);
      // The body lasts 0.0305 s and the click 0.048 s, so the sum stops with the body and the
      // click rings on alone.
      for (std::size_t i = 0; i < click.size() && i < body.size(); ++i) click[i] += 0.5f * body[i];
      return click;
    }
    case Perc::Shaker:
      return noiseHit(0.035f, 3500, 0.01f, 43);
    case Perc::None:
      break;
  }
  // playRow skips an empty sound, so the row stays silent.
  return {};
}

}  // namespace content::music
