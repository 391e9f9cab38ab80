// The building blocks of the game's music: its sample rate, the sine table, noise, the filters,
// and the patch that describes one voice. What runs per sample is defined here, for the compiler
// to inline wherever a sound is made.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

namespace content::music {

// Half the device rate: all twelve tracks are built at start-up, and this halves the work while
// keeping everything below 11 kHz, which is all this music has.
inline constexpr int kRate = 22050;
inline constexpr float kPi = 3.14159265358979f;

using Mono = std::vector<float>;

inline float midiHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }
inline int framesOf(float seconds) { return std::max(1, static_cast<int>(std::lround(seconds * kRate))); }
// The per-sample factor that makes a level fall to 1/e in `seconds`.
inline float fall(float seconds) { return std::exp(-1.f / (std::max(seconds, 1e-4f) * kRate)); }
// The coefficient of a one-pole low-pass at `hz`.
inline float onePole(float hz) { return 1.f - std::exp(-2.f * kPi * hz / kRate); }

// A soft clip (a Pade fit of tanh): cheap enough to run on every sample of a track.
inline float softClip(float x) {
  x = std::clamp(x, -3.f, 3.f);
  return x * (27 + x * x) / (27 + 9 * x * x);
}

// Sine by table, for phases in cycles no lower than -64: the voices call it millions of times.
class SineTable {
 public:
  SineTable() {
    for (unsigned i = 0; i <= kSize; ++i) table_[i] = std::sin(2 * kPi * static_cast<float>(i) / kSize);
  }
  float operator()(float cycles) const {
    float f = (cycles + 64) * kSize;
    auto i = static_cast<unsigned>(f);
    float frac = f - static_cast<float>(i);
    i &= kSize - 1;
    return table_[i] + (table_[i + 1] - table_[i]) * frac;
  }

 private:
  static constexpr unsigned kSize = 2048;
  std::array<float, kSize + 1> table_{};
};

inline const SineTable& sine() {
  static const SineTable table;
  return table;
}

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_((seed * 2654435761u) | 1u) {}
  float next() {  // -1..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.f / 16777216.f) - 1.f;
  }

 private:
  std::uint32_t state_;
};

struct OnePole {
  float k, y = 0;
  float low(float x) { return y += k * (x - y); }
  float high(float x) { return x - low(x); }
};

// A biquad (the audio cookbook's low- and band-pass) in direct form I: its one feedback path is
// short, which matters when a filter runs over every sample of a track's notes.
class Biquad {
 public:
  void lowPass(float hz, float q) {
    const auto [w, alpha] = shape(hz, q);
    const float c = std::cos(w);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  void bandPass(float hz, float q) {  // 0 dB at the centre
    const auto [w, alpha] = shape(hz, q);
    set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
  }
  float run(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }
  // What the filter does to a steady tone at `hz`: its gain and phase shift.
  std::complex<float> response(float hz) const {
    const std::complex<float> z1 = std::polar(1.f, -2 * kPi * hz / kRate), z2 = z1 * z1;
    return (b0_ + b1_ * z1 + b2_ * z2) / (1.f + a1_ * z1 + a2_ * z2);
  }

 private:
  static std::pair<float, float> shape(float hz, float q) {
    const float w = 2 * kPi * std::clamp(hz, 20.f, kRate * 0.45f) / kRate;
    return {w, std::sin(w) / (2 * q)};
  }
  void set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
  }

  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The filter's Q for a patch's resonance (0 gives a gentle slope, 0.95 a sharp peak).
inline float qOf(float resonance) { return 1 / (2 - 2 * std::clamp(resonance, 0.f, 0.95f)); }

enum class Wave { Sine, Triangle, Saw, Pulse, Fm, Organ, Pluck };

struct Patch {
  Wave wave = Wave::Saw;
  float gain = 1;
  float attack = 0.005f, decay = 0.3f, sustain = 0.7f, release = 0.08f;  // s, s, level, s
  float cutoff = 9000, envCutoff = 0, resonance = 0.1f;  // low-pass Hz at rest; Hz more at the start
  float detune = 0;                                      // cents between two oscillators; 0 for one
  float width = 0.5f;                                    // of a pulse
  float fmRatio = 1, fmIndex = 0;       // modulator ratio and depth (which falls with the decay)
  float vibrato = 0, vibratoHz = 5.5f;  // semitones
  float tremolo = 0, tremoloHz = 6;     // 0..1
  float slide = 0;   // semitones the note starts away from its pitch, gliding home in ~40 ms
  float drive = 0;   // saturation
  float breath = 0;  // noise mixed into the tone
};

// One note of a patch at a MIDI pitch: held for `gate` frames, then released.
Mono renderNote(const Patch& p, float pitch, int gate);

}  // namespace content::music
