#include "content/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/random.h"

namespace content {

namespace {

// Half the device rate: all twelve tracks are built at start-up, and this halves the work while
// keeping everything below 11 kHz, which is all this music has.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;
constexpr float kPeak = 0.708f;  // -3 dBFS
constexpr int kTracks = 12;

using Mono = std::vector<float>;

float midiHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }
int framesOf(float seconds) { return std::max(1, static_cast<int>(std::lround(seconds * kRate))); }
// The per-sample factor that makes a level fall to 1/e in `seconds`.
float fall(float seconds) { return std::exp(-1.f / (std::max(seconds, 1e-4f) * kRate)); }
// The coefficient of a one-pole low-pass at `hz`.
float onePole(float hz) { return 1.f - std::exp(-2.f * kPi * hz / kRate); }

// A soft clip (a Pade fit of tanh): cheap enough to run on every sample of a track.
float softClip(float x) {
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

const SineTable& sine() {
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
float qOf(float resonance) { return 1 / (2 - 2 * std::clamp(resonance, 0.f, 0.95f)); }

// Fades a one-shot in over a millisecond and out over its last tenth, so no hit starts or ends
// with a step.
void taper(Mono& s) {
  const int n = static_cast<int>(s.size()), in = std::min(n / 4, kRate / 1000), out = std::max(1, n / 10);
  for (int i = 0; i < in; ++i)
    s[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
  for (int i = 0; i < out; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(out);
    s[static_cast<std::size_t>(n - 1 - i)] *= u * u;
  }
}

// ---- voices: one note of a patch, rendered once per pitch and length and then reused ----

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

// PolyBLEP: the step of a saw or pulse smoothed over one sample each side, against aliasing.
float blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// One oscillator of a wave chosen when compiling, so a note's inner loop carries no switch.
template <Wave W>
class Oscillator {
 public:
  Oscillator(const Patch& p, float phase) : sin_(sine()), width_(p.width), ratio_(p.fmRatio), phase_(phase) {}
  // `inc` is the frequency in cycles per sample; `fm` the modulation depth in cycles.
  float next(float inc, float fm) {
    phase_ += inc;
    if (phase_ >= 1) phase_ -= 1;
    if constexpr (W == Wave::Sine) {
      return sin_(phase_);
    } else if constexpr (W == Wave::Triangle) {
      return 4 * std::abs(phase_ - 0.5f) - 1;
    } else if constexpr (W == Wave::Saw) {
      return 2 * phase_ - 1 - blep(phase_, inc);
    } else if constexpr (W == Wave::Pulse) {
      const float other = phase_ < width_ ? phase_ + 1 - width_ : phase_ - width_;
      const float v = phase_ < width_ ? 1.f : -1.f;
      return v + blep(phase_, inc) - blep(other, inc) - (2 * width_ - 1);
    } else if constexpr (W == Wave::Fm) {
      mod_ += inc * ratio_;
      if (mod_ >= 1) mod_ -= std::floor(mod_);
      return sin_(phase_ + fm * sin_(mod_));
    } else {
      return 0.6f * sin_(phase_) + 0.3f * sin_(2 * phase_) + 0.2f * sin_(3 * phase_) +
             0.1f * sin_(4 * phase_);
    }
  }

 private:
  // Copies, not a reference to the patch: the compiler then knows the note's samples being
  // written cannot change them, and keeps them in registers.
  const SineTable& sin_;
  const float width_, ratio_;
  float phase_, mod_ = 0;
};

// The slow parts of a voice (envelope, vibrato, glide, tremolo, the filter's sweep) move every
// this many samples rather than every one: a thirteen-hundredth of a second is finer than the ear
// follows, and the work per sample is what a track's build time is made of.
constexpr int kControl = 16;

// Attack, decay to the sustain level while the gate is held, then a release that ends at zero.
// Read once per control block; voices draw straight lines between the readings.
class Envelope {
 public:
  Envelope(const Patch& p, int gate, int release)
      : attack_(std::max(framesOf(p.attack), kRate / 500)),
        gate_(gate),
        release_(release),
        sustain_(p.sustain),
        decayFrames_(std::max(p.decay, 1e-3f) * kRate),
        blockFall_(std::exp(-kControl / decayFrames_)),
        held_(gate < attack_ ? static_cast<float>(gate) / static_cast<float>(attack_) : decayed(gate)) {}
  // The level at frame 0 on the first call, and kControl frames later on each call after that.
  float next() {
    const int i = i_;
    i_ += kControl;
    if (i >= gate_) {
      const float u = std::max(0.f, 1 - static_cast<float>(i - gate_) / static_cast<float>(release_));
      return held_ * u * u;
    }
    if (i < attack_) return static_cast<float>(i) / static_cast<float>(attack_);
    fall_ = fall_ < 0 ? std::exp(-static_cast<float>(i - attack_) / decayFrames_) : fall_ * blockFall_;
    return sustain_ + (1 - sustain_) * fall_;
  }

 private:
  float decayed(int i) const {
    return sustain_ + (1 - sustain_) * std::exp(-static_cast<float>(i - attack_) / decayFrames_);
  }

  int attack_, gate_, release_, i_ = 0;
  float sustain_, decayFrames_, blockFall_, held_, fall_ = -1;
};

// What a voice does in each control block: its pitch (in cycles per sample), its FM depth, its
// filter's cutoff, and its loudness at the block's start.
struct Block {
  float step, fm, cutoff, level;
};

std::vector<Block> controlBlocks(const Patch& p, float pitch, int gate, int frames) {
  const SineTable& sin = sine();
  const float inc = midiHz(pitch) / kRate, lfo = kControl / static_cast<float>(kRate);
  const float shape = std::pow(fall(p.decay), kControl), glide = std::pow(fall(0.04f), kControl);
  Envelope env(p, gate, frames - gate);
  std::vector<Block> blocks(static_cast<std::size_t>(frames / kControl + 2));
  float sweep = 1, slide = p.slide, vib = 0, trem = 0;
  for (Block& b : blocks) {
    b.step = p.vibrato > 0 ? inc * (1 + 0.0578f * p.vibrato * sin(vib)) : inc;
    if (slide != 0) {
      b.step *= std::exp2(slide / 12);
      slide = std::abs(slide) > 1e-3f ? slide * glide : 0;
    }
    b.fm = p.fmIndex * sweep * 0.16f;
    b.cutoff = p.cutoff + p.envCutoff * sweep;
    b.level = p.gain * env.next() * (p.tremolo > 0 ? 1 - p.tremolo * 0.5f * (1 + sin(trem)) : 1);
    sweep *= shape;
    vib += p.vibratoHz * lfo, trem += p.tremoloHz * lfo;
    vib -= std::floor(vib), trem -= std::floor(trem);
  }
  return blocks;
}

// The passes of a voice, each a tight loop over the whole note.
template <Wave W>
void oscillate(Mono& out, const Patch& p, const std::vector<Block>& blocks, float phase, float ratio,
               float gain) {
  Oscillator<W> osc(p, phase);
  const int n = static_cast<int>(out.size());
  for (int i0 = 0, b = 0; i0 < n; i0 += kControl, ++b) {
    const float step = blocks[static_cast<std::size_t>(b)].step * ratio,
                fm = blocks[static_cast<std::size_t>(b)].fm;
    for (int i = i0; i < std::min(n, i0 + kControl); ++i)
      out[static_cast<std::size_t>(i)] += gain * osc.next(step, fm);
  }
}

void lowPass(Mono& out, const Patch& p, const std::vector<Block>& blocks) {
  Biquad filter;
  filter.lowPass(p.cutoff, qOf(p.resonance));
  const int n = static_cast<int>(out.size());
  for (int i0 = 0, b = 0; i0 < n; i0 += kControl, ++b) {
    if (p.envCutoff > 0) filter.lowPass(blocks[static_cast<std::size_t>(b)].cutoff, qOf(p.resonance));
    for (int i = i0; i < std::min(n, i0 + kControl); ++i)
      out[static_cast<std::size_t>(i)] = filter.run(out[static_cast<std::size_t>(i)]);
  }
}

void shapeLoudness(Mono& out, const std::vector<Block>& blocks) {
  const int n = static_cast<int>(out.size());
  for (int i0 = 0, b = 0; i0 < n; i0 += kControl, ++b) {
    float level = blocks[static_cast<std::size_t>(b)].level;
    const float slope = (blocks[static_cast<std::size_t>(b) + 1].level - level) / kControl;
    for (int i = i0; i < std::min(n, i0 + kControl); ++i, level += slope)
      out[static_cast<std::size_t>(i)] *= level;
  }
}

// Saturating a lopsided wave (a narrow pulse) leaves it off centre; a gentle high-pass (about
// 20 Hz) brings it back, so the bass does not push the whole mix to one side of zero.
void blockDc(Mono& out) {
  float x1 = 0, y1 = 0;
  for (float& v : out) {
    const float y = v - x1 + 0.995f * y1;
    x1 = v, y1 = y;
    v = y;
  }
}

template <Wave W>
Mono renderToneAs(const Patch& p, float pitch, int gate) {
  Mono out(static_cast<std::size_t>(gate + framesOf(p.release)));
  const std::vector<Block> blocks = controlBlocks(p, pitch, gate, static_cast<int>(out.size()));
  const bool twin = p.detune != 0;
  oscillate<W>(out, p, blocks, 0, 1, twin ? 0.5f : 1.f);
  if (twin) oscillate<W>(out, p, blocks, 0.37f, std::exp2(p.detune / 1200.f), 0.5f);
  if (p.breath > 0) {
    Noise noise(static_cast<std::uint32_t>(pitch * 97));
    for (float& v : out) v += p.breath * noise.next();
  }
  if (p.cutoff < 8000 || p.envCutoff > 0) lowPass(out, p, blocks);
  if (p.drive > 0) {
    const float drive = 1 + 3 * p.drive;
    for (float& v : out) v = softClip(v * drive);
    blockDc(out);
  }
  shapeLoudness(out, blocks);
  return out;
}

// A voice whose colour holds still through a note (no filter sweep, no drive, no FM) is the same
// waveform period after period. One period of it, built from its harmonics with the patch's
// filter applied to each, then plays back at a table read a sample, where the oscillator pair and
// the filter it replaces cost several times that. Pads and most leads are made this way.
bool holdsItsColour(const Patch& p) {
  return p.envCutoff == 0 && p.drive == 0 && p.wave != Wave::Fm && p.wave != Wave::Pluck;
}

// The harmonic h of a wave as a complex amplitude: its real part scales sin(h x), its imaginary
// part cos(h x). These are the Fourier series of the oscillators above.
std::complex<float> harmonic(const Patch& p, int h) {
  const float n = static_cast<float>(h);
  switch (p.wave) {
    case Wave::Sine:
      return h == 1 ? 1.f : 0.f;
    case Wave::Triangle:
      return {0, h % 2 == 1 ? 8 / (kPi * kPi * n * n) : 0};
    case Wave::Saw:
      return -2 / (kPi * n);
    case Wave::Pulse: {
      const float turn = 2 * kPi * n * p.width;
      return std::complex<float>(1 - std::cos(turn), std::sin(turn)) * (2 / (kPi * n));
    }
    case Wave::Organ: {
      static constexpr float kDrawbars[] = {0.6f, 0.3f, 0.2f, 0.1f};
      return h <= 4 ? kDrawbars[h - 1] : 0.f;
    }
    case Wave::Fm:
    case Wave::Pluck:
      break;
  }
  return 0.f;
}

class WaveTable {
 public:
  WaveTable(const Patch& p, float hz) : table_(kSize + 1) {
    Biquad filter;
    filter.lowPass(p.cutoff, qOf(p.resonance));
    const bool filtered = p.cutoff < 8000;
    // sin and cos of h x at every point x of the period, carried up one harmonic at a time by
    // the recurrence f((h + 1) x) = 2 cos(x) f(h x) - f((h - 1) x).
    std::vector<float> s0(kSize, 0), c0(kSize, 1), s1(kSize), c1(kSize), twice(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
      const float x = 2 * kPi * static_cast<float>(i) / kSize;
      s1[i] = std::sin(x), c1[i] = std::cos(x), twice[i] = 2 * std::cos(x);
    }
    const int top = std::max(1, static_cast<int>(kRate * 0.45f / hz));
    for (int h = 1; h <= top; ++h) {
      const std::complex<float> pass = filtered ? filter.response(hz * h) : 1.f, a = harmonic(p, h) * pass;
      // Well past the cutoff the filter only closes further, and no wave's harmonic h is above
      // 4 / (pi h): once that bound is inaudible, so is everything after it.
      if (filtered && hz * h > 2 * p.cutoff && std::abs(pass) * 4 / (kPi * h) < 1e-4f) break;
      if (a != 0.f) {
        for (std::size_t i = 0; i < kSize; ++i) table_[i] += a.real() * s1[i] + a.imag() * c1[i];
      }
      for (std::size_t i = 0; i < kSize; ++i) {
        const float s2 = twice[i] * s1[i] - s0[i], c2 = twice[i] * c1[i] - c0[i];
        s0[i] = s1[i], c0[i] = c1[i], s1[i] = s2, c1[i] = c2;
      }
    }
    table_[kSize] = table_[0];
  }
  float at(float phase) const {  // phase in [0, 1)
    const float f = phase * kSize;
    const int i = static_cast<int>(f);  // int, not size_t: the conversion is one instruction
    const float* t = table_.data() + i;
    return t[0] + (t[1] - t[0]) * (f - static_cast<float>(i));
  }

 private:
  static constexpr std::size_t kSize = 2048;
  std::vector<float> table_;
};

// Plays a table into a note, as one oscillator or as a detuned pair (`spread` > 1) in one pass.
void playTable(Mono& out, const WaveTable& wave, const std::vector<Block>& blocks, float spread) {
  const int n = static_cast<int>(out.size());
  const bool twin = spread != 1;
  const float gain = twin ? 0.5f : 1.f;
  float a = 0, b = 0.37f;
  for (int i0 = 0, k = 0; i0 < n; i0 += kControl, ++k) {
    const float step = blocks[static_cast<std::size_t>(k)].step, other = step * spread;
    for (int i = i0; i < std::min(n, i0 + kControl); ++i) {
      a += step;
      if (a >= 1) a -= 1;
      float v = wave.at(a);
      if (twin) {
        b += other;
        if (b >= 1) b -= 1;
        v += wave.at(b);
      }
      out[static_cast<std::size_t>(i)] = gain * v;
    }
  }
}

Mono renderSteady(const Patch& p, float pitch, int gate) {
  Mono out(static_cast<std::size_t>(gate + framesOf(p.release)));
  const std::vector<Block> blocks = controlBlocks(p, pitch, gate, static_cast<int>(out.size()));
  const WaveTable wave(p, midiHz(pitch));
  playTable(out, wave, blocks, std::exp2(p.detune / 1200.f));
  if (p.breath > 0) {  // the breath is noise, so it still needs the filter itself
    Noise noise(static_cast<std::uint32_t>(pitch * 97));
    Biquad filter;
    filter.lowPass(std::min(p.cutoff, 8000.f), qOf(p.resonance));
    for (float& v : out) v += p.breath * filter.run(noise.next());
  }
  shapeLoudness(out, blocks);
  return out;
}

Mono renderTone(const Patch& p, float pitch, int gate) {
  if (holdsItsColour(p)) return renderSteady(p, pitch, gate);
  switch (p.wave) {
    case Wave::Sine:
      return renderToneAs<Wave::Sine>(p, pitch, gate);
    case Wave::Triangle:
      return renderToneAs<Wave::Triangle>(p, pitch, gate);
    case Wave::Saw:
      return renderToneAs<Wave::Saw>(p, pitch, gate);
    case Wave::Pulse:
      return renderToneAs<Wave::Pulse>(p, pitch, gate);
    case Wave::Fm:
      return renderToneAs<Wave::Fm>(p, pitch, gate);
    case Wave::Organ:
      return renderToneAs<Wave::Organ>(p, pitch, gate);
    case Wave::Pluck:
      break;
  }
  return {};
}

// Karplus-Strong: a burst of noise circulating in a delay line one period long, softened on each
// pass, which sounds like a plucked string. A first-order all-pass tunes the fraction of a sample.
Mono renderPluck(const Patch& p, float pitch, int gate) {
  const int release = framesOf(p.release), n = gate + release;
  const float period = kRate / midiHz(pitch);
  const int len = std::max(2, static_cast<int>(period - 0.6f));
  const float d = period - 0.5f - static_cast<float>(len), c = (1 - d) / (1 + d);
  const float damp = std::exp(-period / (p.decay * kRate));
  Mono line(static_cast<std::size_t>(len)), out(static_cast<std::size_t>(n));
  Noise noise(static_cast<std::uint32_t>(pitch * 131));
  OnePole pick{onePole(p.cutoff)};
  for (float& v : line) v = pick.low(noise.next());
  Envelope env(p, gate, release);
  float x1 = 0, y1 = 0;
  for (int i = 0, at = 0; i < n; ++i) {
    const int next = at + 1 == len ? 0 : at + 1;
    const float y = line[static_cast<std::size_t>(at)];
    const float avg = damp * 0.5f * (y + line[static_cast<std::size_t>(next)]);
    const float tuned = c * avg + x1 - c * y1;
    x1 = avg, y1 = tuned;
    line[static_cast<std::size_t>(at)] = tuned;
    out[static_cast<std::size_t>(i)] = y;
    at = next;
  }
  std::vector<Block> blocks(static_cast<std::size_t>(n / kControl + 2));
  for (Block& b : blocks) b.level = env.next() * p.gain * 1.8f;
  shapeLoudness(out, blocks);
  return out;
}

Mono renderNote(const Patch& p, float pitch, int gate) {
  return p.wave == Wave::Pluck ? renderPluck(p, pitch, gate) : renderTone(p, pitch, gate);
}

// ---- the patches ----

// Tables read best one patch to a line or two, so the formatter leaves them be.
// clang-format off
// Bass voices.
constexpr Patch kSlapBass{.wave = Wave::Saw, .gain = 0.9f, .attack = 0.002f, .decay = 0.12f, .sustain = 0.45f,
                          .release = 0.05f, .cutoff = 450, .envCutoff = 2600, .resonance = 0.35f,
                          .slide = 0.5f, .drive = 0.3f};
constexpr Patch kUpright{.wave = Wave::Fm, .gain = 1.1f, .attack = 0.004f, .decay = 0.3f, .sustain = 0.3f,
                         .release = 0.07f, .cutoff = 1400, .fmRatio = 1, .fmIndex = 1.4f, .slide = 0.3f};
constexpr Patch kSynthBass{.wave = Wave::Saw, .gain = 0.8f, .decay = 0.15f, .sustain = 0.6f, .release = 0.05f,
                           .cutoff = 650, .envCutoff = 1800, .resonance = 0.3f, .detune = 8};
constexpr Patch kTuba{.wave = Wave::Pulse, .gain = 0.7f, .attack = 0.015f, .decay = 0.2f, .sustain = 0.6f,
                      .release = 0.06f, .cutoff = 550, .envCutoff = 500, .resonance = 0.15f};
constexpr Patch k808{.wave = Wave::Sine, .gain = 1.2f, .attack = 0.003f, .decay = 1.2f, .sustain = 0.35f,
                     .release = 0.12f, .slide = 5, .drive = 0.6f};
constexpr Patch kDarkBass{.wave = Wave::Saw, .gain = 0.9f, .decay = 0.4f, .sustain = 0.7f, .release = 0.1f,
                          .cutoff = 330, .envCutoff = 500, .resonance = 0.2f, .detune = 6};
constexpr Patch kGrowl{.wave = Wave::Pulse, .gain = 0.6f, .decay = 0.15f, .sustain = 0.5f, .release = 0.04f,
                       .cutoff = 480, .envCutoff = 1500, .resonance = 0.5f, .width = 0.3f, .drive = 0.8f};
constexpr Patch kFuzz{.wave = Wave::Saw, .gain = 0.55f, .decay = 0.12f, .sustain = 0.6f, .release = 0.04f,
                      .cutoff = 850, .envCutoff = 2000, .resonance = 0.4f, .detune = 15, .drive = 1.5f};
constexpr Patch kReese{.wave = Wave::Saw, .gain = 0.8f, .decay = 0.3f, .sustain = 0.8f, .release = 0.1f,
                       .cutoff = 600, .envCutoff = 800, .resonance = 0.3f, .detune = 25, .drive = 0.5f};
constexpr Patch kSoftBass{.wave = Wave::Triangle, .gain = 1.1f, .attack = 0.02f, .decay = 0.6f,
                          .sustain = 0.5f, .release = 0.25f, .cutoff = 420};

// Chord voices.
constexpr Patch kClav{.wave = Wave::Pulse, .gain = 0.5f, .attack = 0.001f, .decay = 0.12f, .sustain = 0,
                      .release = 0.04f, .cutoff = 1200, .envCutoff = 3000, .resonance = 0.3f, .width = 0.25f};
constexpr Patch kRhodes{.wave = Wave::Fm, .gain = 0.6f, .attack = 0.003f, .decay = 1.0f, .sustain = 0.3f,
                        .release = 0.3f, .fmRatio = 1, .fmIndex = 1.6f, .tremolo = 0.2f, .tremoloHz = 4.5f};
constexpr Patch kSuperSaw{.wave = Wave::Saw, .gain = 0.45f, .attack = 0.02f, .decay = 0.5f, .sustain = 0.7f,
                          .release = 0.25f, .cutoff = 2200, .detune = 14};
constexpr Patch kBanjo{.wave = Wave::Pluck, .gain = 0.7f, .decay = 0.5f, .release = 0.05f, .cutoff = 5000};
constexpr Patch kDarkPad{.wave = Wave::Saw, .gain = 0.4f, .attack = 0.4f, .decay = 1.0f, .sustain = 0.8f,
                         .release = 0.6f, .cutoff = 900, .detune = 10};
constexpr Patch kChoir{.wave = Wave::Triangle, .gain = 0.55f, .attack = 0.6f, .decay = 1.0f, .sustain = 0.9f,
                       .release = 0.8f, .cutoff = 1500, .detune = 12, .vibrato = 0.08f, .vibratoHz = 4,
                       .breath = 0.12f};
constexpr Patch kMusicBox{.wave = Wave::Fm, .gain = 0.45f, .attack = 0.001f, .decay = 0.6f, .sustain = 0,
                          .release = 0.3f, .fmRatio = 3.5f, .fmIndex = 1.1f};
constexpr Patch kStrings{.wave = Wave::Saw, .gain = 0.4f, .attack = 0.15f, .decay = 1.0f, .sustain = 0.85f,
                         .release = 0.4f, .cutoff = 1800, .detune = 9, .tremolo = 0.5f, .tremoloHz = 7};
constexpr Patch kOrgan{.wave = Wave::Organ, .gain = 0.45f, .attack = 0.01f, .sustain = 1, .release = 0.1f,
                       .cutoff = 3000, .tremolo = 0.15f, .tremoloHz = 6.5f};
constexpr Patch kStab{.wave = Wave::Pulse, .gain = 0.45f, .attack = 0.002f, .decay = 0.18f, .sustain = 0.2f,
                      .cutoff = 1500, .envCutoff = 2000, .detune = 20, .drive = 0.6f};
constexpr Patch kDissonance{.wave = Wave::Saw, .gain = 0.35f, .attack = 0.3f, .decay = 1.0f, .sustain = 0.8f,
                            .release = 0.5f, .cutoff = 1200, .detune = 30, .tremolo = 0.3f, .tremoloHz = 11};
constexpr Patch kAlienArp{.wave = Wave::Pulse, .gain = 0.4f, .attack = 0.001f, .decay = 0.09f, .sustain = 0,
                          .release = 0.03f, .cutoff = 2500, .envCutoff = 4000, .resonance = 0.6f,
                          .width = 0.2f};
constexpr Patch kAlienPad{.wave = Wave::Fm, .gain = 0.4f, .attack = 0.3f, .decay = 2.0f, .sustain = 0.8f,
                          .release = 0.5f, .fmRatio = 1.414f, .fmIndex = 1.2f, .tremolo = 0.2f,
                          .tremoloHz = 3};
constexpr Patch kWarmPad{.wave = Wave::Triangle, .gain = 0.5f, .attack = 0.8f, .decay = 1.0f, .sustain = 0.9f,
                         .release = 1.0f, .cutoff = 1400, .detune = 7};

// Lead voices.
constexpr Patch kSquareLead{.wave = Wave::Pulse, .gain = 0.45f, .decay = 0.2f, .sustain = 0.6f,
                            .cutoff = 3000, .envCutoff = 1500, .width = 0.3f, .vibrato = 0.15f};
constexpr Patch kVibes{.wave = Wave::Fm, .gain = 0.7f, .attack = 0.002f, .decay = 0.8f, .sustain = 0.1f,
                       .release = 0.3f, .fmRatio = 4, .fmIndex = 1, .tremolo = 0.35f, .tremoloHz = 5};
constexpr Patch kSawLead{.wave = Wave::Saw, .gain = 0.45f, .cutoff = 3500, .envCutoff = 2000, .detune = 10,
                         .vibrato = 0.1f};
constexpr Patch kFiddle{.wave = Wave::Saw, .gain = 0.5f, .attack = 0.04f, .sustain = 0.8f, .cutoff = 2500,
                        .resonance = 0.3f, .vibrato = 0.25f, .vibratoHz = 6};
constexpr Patch kWhistle{.wave = Wave::Sine, .gain = 0.75f, .attack = 0.02f, .sustain = 0.9f, .release = 0.1f,
                         .vibrato = 0.3f, .vibratoHz = 5, .slide = -1, .breath = 0.03f};
constexpr Patch kTheremin{.wave = Wave::Sine, .gain = 0.75f, .attack = 0.08f, .sustain = 1, .release = 0.2f,
                          .vibrato = 0.35f, .vibratoHz = 6.5f, .tremolo = 0.1f};
constexpr Patch kBell{.wave = Wave::Fm, .gain = 0.6f, .attack = 0.002f, .decay = 0.9f, .sustain = 0.05f,
                      .release = 0.4f, .fmRatio = 3.5f, .fmIndex = 1.2f};
constexpr Patch kReed{.wave = Wave::Pulse, .gain = 0.5f, .attack = 0.03f, .cutoff = 1800, .resonance = 0.2f,
                      .width = 0.15f, .vibrato = 0.15f, .drive = 0.3f};
constexpr Patch kDistLead{.wave = Wave::Saw, .gain = 0.4f, .cutoff = 2500, .envCutoff = 2000, .detune = 12,
                          .drive = 1.2f};
constexpr Patch kScream{.wave = Wave::Pulse, .gain = 0.35f, .cutoff = 3200, .detune = 18, .vibrato = 0.4f,
                        .vibratoHz = 7, .drive = 2};
constexpr Patch kAlienLead{.wave = Wave::Fm, .gain = 0.6f, .decay = 0.25f, .sustain = 0.5f, .fmRatio = 2.71f,
                           .fmIndex = 2, .vibrato = 0.2f, .vibratoHz = 8, .drive = 0.4f};
constexpr Patch kFlute{.wave = Wave::Sine, .gain = 0.7f, .attack = 0.06f, .sustain = 0.8f, .release = 0.25f,
                       .cutoff = 3000, .vibrato = 0.12f, .vibratoHz = 4.5f, .breath = 0.06f};
// clang-format on

// ---- percussion: one-shots rendered once per track and mixed in at every hit ----

enum class Perc { None, Clap, Tom, Rim, Shaker };

struct Kit {
  float kickHz, kickDecay, kickDrive;  // the pitch a kick falls to, how long it booms, its grit
  float snareHz, snareDecay;           // the snare's body and the length of its rattle
  float hatDecay;
  Perc perc;
  bool crash;  // a cymbal marks each section
};

constexpr Kit kFunkKit{55, 0.09f, 0.2f, 190, 0.12f, 0.03f, Perc::Clap, true};
constexpr Kit kJazzKit{60, 0.12f, 0, 210, 0.2f, 0.05f, Perc::Rim, false};
constexpr Kit kClubKit{48, 0.16f, 0.3f, 180, 0.14f, 0.03f, Perc::Clap, true};
constexpr Kit kCountryKit{62, 0.07f, 0, 220, 0.09f, 0.03f, Perc::Shaker, false};
constexpr Kit kTrapKit{45, 0.25f, 0.5f, 200, 0.15f, 0.025f, Perc::Clap, false};
constexpr Kit kHorrorKit{42, 0.2f, 0.2f, 160, 0.18f, 0.04f, Perc::Tom, true};
constexpr Kit kIronKit{50, 0.12f, 0.8f, 170, 0.15f, 0.03f, Perc::Tom, true};
constexpr Kit kBreaksKit{58, 0.08f, 0.4f, 230, 0.13f, 0.025f, Perc::Rim, true};
constexpr Kit kSoftKit{50, 0.1f, 0, 200, 0.1f, 0.04f, Perc::Shaker, false};

Mono kickSound(const Kit& kit) {
  Mono out(static_cast<std::size_t>(framesOf(kit.kickDecay * 4)));
  const SineTable& sin = sine();
  Noise noise(11);
  float phase = 0, amp = 1, sweep = 1, click = 1;
  const float ka = fall(kit.kickDecay), ks = fall(0.03f), kc = fall(0.002f), drive = 1 + 3 * kit.kickDrive;
  for (float& v : out) {
    phase += kit.kickHz * (1 + 3 * sweep) / kRate;
    if (phase >= 1) phase -= 1;
    v = softClip((sin(phase) * amp + 0.15f * click * noise.next()) * drive);
    amp *= ka, sweep *= ks, click *= kc;
  }
  taper(out);
  return out;
}

// Filtered noise with an exponential fall: hats, shakers and cymbals differ in colour and length.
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
    v = 0.75f * v + 0.7f * sin(phase) * amp;
    amp *= ka, sweep *= ks;
  }
  taper(out);
  return out;
}

// A tom, or the click of a rim: a sine falling in pitch.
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
    const bool bursting = at < 3 * gap;
    if (bursting && at % gap == 0) amp = 1;
    amp *= bursting ? burst : tail;
    out[i] = band.run(noise.next()) * 2.5f * amp;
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
      for (std::size_t i = 0; i < click.size() && i < body.size(); ++i) click[i] += 0.5f * body[i];
      return click;
    }
    case Perc::Shaker:
      return noiseHit(0.035f, 3500, 0.01f, 43);
    case Perc::None:
      break;
  }
  return {};
}

// ---- the tracks ----

struct Scale {
  const char* name;
  int size;
  std::array<int, 8> steps;  // semitones above the tonic
};

constexpr Scale kDorian{"dorian", 7, {0, 2, 3, 5, 7, 9, 10}};
constexpr Scale kMelodicMinor{"melodic minor", 7, {0, 2, 3, 5, 7, 9, 11}};
constexpr Scale kLydian{"lydian", 7, {0, 2, 4, 6, 7, 9, 11}};
constexpr Scale kMajor{"major", 7, {0, 2, 4, 5, 7, 9, 11}};
constexpr Scale kPhrygian{"phrygian", 7, {0, 1, 3, 5, 7, 8, 10}};
constexpr Scale kMinor{"minor", 7, {0, 2, 3, 5, 7, 8, 10}};
constexpr Scale kHarmonicMinor{"harmonic minor", 7, {0, 2, 3, 5, 7, 8, 11}};
constexpr Scale kPhrygianDominant{"phrygian dominant", 7, {0, 1, 4, 5, 7, 8, 10}};
constexpr Scale kOctatonic{"octatonic", 8, {0, 1, 3, 4, 6, 7, 9, 10}};
constexpr Scale kLocrian{"locrian", 7, {0, 1, 3, 5, 6, 8, 10}};
constexpr Scale kWholeTone{"whole-tone", 6, {0, 2, 4, 6, 8, 10}};
constexpr Scale kPentatonic{"major pentatonic", 5, {0, 2, 4, 7, 9}};

// Semitones above the tonic of a scale degree, which may be negative or above the octave.
int semitone(const Scale& s, int degree) {
  const int octave = degree >= 0 ? degree / s.size : -((s.size - 1 - degree) / s.size);
  return s.steps[static_cast<std::size_t>(degree - octave * s.size)] + 12 * octave;
}

// A pattern is one character per sixteenth: '.' rests, '-' holds the note before, anything else
// plays. Drums read X loud, x normal, o soft; bass reads chord tones (R root, O its octave,
// 3 5 7, a for a step into the next bar's root); chords read x for the whole chord or digits
// for single chord tones, lowest first.
struct Part {
  const Patch* patch = nullptr;  // none: the track does without this part
  const char* pattern = "";
  int octave = 0;
  float gain = 1, gate = 0.9f;  // gate: how much of each note's steps it sounds
};

struct Drums {
  const Kit* kit = nullptr;
  const char *kick = "", *snare = "", *hat = "", *open = "", *perc = "";
  float gain = 1;
};

// The sounds of a kit that a track's patterns use, rendered once for the track.
struct KitSounds {
  explicit KitSounds(const Drums& d)
      : kick(*d.kick ? kickSound(*d.kit) : Mono{}),
        snare(*d.snare ? snareSound(*d.kit) : Mono{}),
        hat(*d.hat ? noiseHit(d.kit->hatDecay, 4500, 0.0005f, 29) : Mono{}),
        open(*d.open ? noiseHit(d.kit->hatDecay * 7, 4000, 0.001f, 31) : Mono{}),
        perc(*d.perc ? percSound(*d.kit) : Mono{}),
        crash(d.kit->crash ? noiseHit(0.5f, 2500, 0.002f, 47) : Mono{}) {
    if (d.kit->perc != Perc::Tom || !*d.snare) return;  // toms only roll the fills of tom kits
    const float hz = d.kit->kickHz;
    toms = {drumTone(hz * 3.6f, 0.16f, 0.5f), drumTone(hz * 2.7f, 0.2f, 0.5f), drumTone(hz * 2, 0.25f, 0.5f)};
  }
  Mono kick, snare, hat, open, perc, crash;
  std::array<Mono, 3> toms;  // high to low, for fills
};

struct Lead {
  const Patch* patch = nullptr;
  int octave = 3;        // above the bass tonic
  float density = 0.5f;  // 0..1, how busy the tune is
  int grid = 2;          // the shortest step between notes
  float legato = 0.9f;   // how much of its time each note sounds
  float gain = 1;
  float echo = 0.25f;  // send to the echo
  int echoSteps = 3;   // the echo's delay, in steps
};

struct Style {
  const char* mood;
  float bpm;
  int beats;  // per bar
  int tonic;  // MIDI note of the key, in the bass register
  const Scale* scale;
  std::array<int, 4> verse, bridge;  // chord roots as scale degrees, one a bar
  const char* form;                  // one letter per four bars: A the verse chords, B the bridge
  float swing = 0;                   // how late the off steps fall, in steps
  int swingUnit = 1;                 // 1 swings sixteenths, 2 eighths
  bool sevenths = false;
  Drums drums = {};
  Part bass = {}, pad = {}, comp = {};
  Lead lead = {};
  float tension = 0;  // 0..1: fills, chromatic notes and leaps in the tune
  float pump = 0;     // how far the chords duck under each beat
  std::uint32_t seed = 1;
};

// One track to a paragraph, its parts one to a line.
// clang-format off
const std::array<Style, kTracks>& styles() {
  static const std::array<Style, kTracks> table{{
      {.mood = "upbeat city funk", .bpm = 118, .beats = 4, .tonic = 40, .scale = &kDorian,
       .verse = {0, 3, 0, 3}, .bridge = {2, 3, 4, 3}, .form = "AABA", .swing = 0.12f, .sevenths = true,
       .drums = {&kFunkKit, "X..x..x...x..x..", "....X..o.o..X..o", "xoxoxoxoxoxoxo.o",
                 "..............x.", "............x...", 1},
       .bass = {&kSlapBass, "R..O..R.5..R.O7.", 0, 1, 0.6f},
       .comp = {&kClav, "..x...x-..x..x.x", 0, 1.1f, 0.5f},
       .lead = {&kSquareLead, 3, 0.55f, 1, 0.8f, 1, 0.25f, 3}, .seed = 101},
      {.mood = "sneaky night heist", .bpm = 102, .beats = 4, .tonic = 36, .scale = &kMelodicMinor,
       .verse = {0, 0, 3, 4}, .bridge = {3, 1, 4, 0}, .form = "AABA", .swing = 0.66f, .swingUnit = 2,
       .sevenths = true,
       .drums = {&kJazzKit, "X.........x.....", "....o.......o...", "x...x.x.x...x.x.",
                 "", "..............o.", 1},
       .bass = {&kUpright, "R---3---5---a---", 0, 0.55f, 0.85f},
       .pad = {&kRhodes, "x-------....x---", 0, 0.7f, 0.9f},
       .lead = {&kVibes, 3, 0.35f, 2, 0.9f, 1, 0.3f, 6}, .seed = 202},
      {.mood = "bright city pop drive", .bpm = 128, .beats = 4, .tonic = 43, .scale = &kLydian,
       .verse = {0, 1, 5, 4}, .bridge = {5, 1, 0, 4}, .form = "ABAB",
       .drums = {&kClubKit, "X...X...X...X...", "", "oo.ooo.ooo.ooo.o",
                 "..x...x...x...x.", "....X.......X...", 0.6f},
       .bass = {&kSynthBass, "R.O.R.O.R.O.R.O.", 0, 2, 0.5f},
       .pad = {&kSuperSaw, "x---------------", 0, 1, 0.95f},
       .comp = {&kAlienArp, "0213021302130213", 1, 0.6f, 0.6f},
       .lead = {&kSawLead, 2, 0.5f, 2, 0.9f, 2, 0.3f, 3}, .pump = 0.6f, .seed = 303},
      {.mood = "farmyard hoedown", .bpm = 146, .beats = 4, .tonic = 41, .scale = &kMajor,
       .verse = {0, 3, 4, 0}, .bridge = {5, 3, 0, 4}, .form = "AABB", .swing = 0.2f, .swingUnit = 2,
       .drums = {&kCountryKit, "X.......X.......", "....X.......X...", "", "", "xoxoxoxoxoxoxoxo", 1.1f},
       .bass = {&kTuba, "R...5...R...5...", 0, 1, 0.5f},
       .comp = {&kBanjo, "0.1.2.0.1.2.0.1.", 1, 0.8f, 0.95f},
       .lead = {&kFiddle, 3, 0.6f, 2, 0.95f, 0.9f, 0.1f, 3}, .seed = 404},
      {.mood = "heavy half-time gang groove", .bpm = 134, .beats = 4, .tonic = 42, .scale = &kPhrygian,
       .verse = {0, 1, 0, 6}, .bridge = {5, 6, 1, 0}, .form = "AABA",
       .drums = {&kTrapKit, "X.....x...x.....", "........X.......", "xxxxxxxxxxxxxxxx",
                 "", "........X.......", 0.7f},
       .bass = {&k808, "R-----R---R-----", -1, 0.35f, 0.95f},
       .pad = {&kDarkPad, "x---------------", 0, 1.2f, 0.95f},
       .lead = {&kWhistle, 3, 0.3f, 2, 1, 0.65f, 0.35f, 3}, .seed = 505},
      {.mood = "creeping zombie town", .bpm = 108, .beats = 4, .tonic = 35, .scale = &kMinor,
       .verse = {0, 5, 0, 6}, .bridge = {3, 5, 4, 0}, .form = "AABA",
       .drums = {&kHorrorKit, "X..x............", "........x.......", "..o...o...o...o.",
                 "", "..............o.", 0.8f},
       .bass = {&kDarkBass, "R---------------", 0, 1, 0.95f},
       .pad = {&kChoir, "x---------------", 0, 0.8f, 0.95f},
       .comp = {&kMusicBox, "0..2..1..3..2...", 1, 0.6f, 0.9f},
       .lead = {&kTheremin, 3, 0.25f, 2, 1, 0.6f, 0.35f, 6}, .tension = 0.2f, .seed = 606},
      {.mood = "zombie town, rising dread", .bpm = 114, .beats = 4, .tonic = 38, .scale = &kHarmonicMinor,
       .verse = {0, 0, 5, 4}, .bridge = {3, 0, 5, 4}, .form = "AABA",
       .drums = {&kHorrorKit, "X..x....X..x....", "....x.......x...", "o.o.o.o.o.o.o.o.",
                 "", "...............o", 0.85f},
       .bass = {&kDarkBass, "R..R..R.R..R..R.", 0, 2.5f, 0.4f},
       .pad = {&kStrings, "x-------x-------", 0, 1.1f, 0.95f},
       .lead = {&kBell, 2, 0.35f, 2, 0.9f, 1, 0.3f, 3}, .tension = 0.4f, .seed = 707},
      {.mood = "zombie horde, tribal drums", .bpm = 124, .beats = 4, .tonic = 37, .scale = &kPhrygianDominant,
       .verse = {0, 1, 0, 1}, .bridge = {3, 1, 5, 0}, .form = "AABA",
       .drums = {&kHorrorKit, "X.....x.X.....x.", "....X.......X...", "x.xxx.xxx.xxx.xx",
                 "", "..x....x..x....x", 0.9f},
       .bass = {&kGrowl, "R.RR.RR.R.RR.R5.", 0, 1, 0.45f},
       .pad = {&kOrgan, "x-------x-------", 0, 0.7f, 0.95f},
       .lead = {&kReed, 3, 0.5f, 1, 0.85f, 1, 0.25f, 3}, .tension = 0.6f, .seed = 808},
      {.mood = "zombie siege, relentless", .bpm = 138, .beats = 4, .tonic = 33, .scale = &kOctatonic,
       .verse = {0, 1, 0, 1}, .bridge = {2, 3, 4, 1}, .form = "AABA",
       .drums = {&kIronKit, "X..xX..xX..xX.x.", "....X.......X...", "xxxxxxxxxxxxxxxx",
                 "..x...x...x...x.", "...............x", 0.5f},
       .bass = {&kGrowl, "R.RRR.RRR.RRR.RO", 1, 1, 0.5f},
       .comp = {&kStab, "x..x..x...x..x..", 0, 1.4f, 0.6f},
       .lead = {&kDistLead, 3, 0.6f, 1, 0.85f, 1.1f, 0.2f, 3}, .tension = 0.8f, .seed = 909},
      {.mood = "zombie apocalypse, all-out panic", .bpm = 154, .beats = 4, .tonic = 39, .scale = &kLocrian,
       .verse = {0, 1, 0, 1}, .bridge = {5, 6, 1, 0}, .form = "AABAAB",
       .drums = {&kIronKit, "X.xxX.x.X.xxX.x.", "....X.......X.o.", "xxxxxxxxxxxxxxxx",
                 "..............x.", "x..x..x..x..x.x.", 0.4f},
       .bass = {&kFuzz, "R.RRR.RRR.RRO.RR", 0, 1, 0.55f},
       .pad = {&kDissonance, "x---------------", 0, 1.2f, 0.95f},
       .lead = {&kScream, 3, 0.65f, 1, 0.85f, 1.1f, 0.2f, 3}, .tension = 1, .seed = 1010},
      {.mood = "alien invasion drum and bass", .bpm = 172, .beats = 4, .tonic = 34, .scale = &kWholeTone,
       .verse = {0, 1, 0, 1}, .bridge = {2, 1, 3, 0}, .form = "AABAAB",
       .drums = {&kBreaksKit, "X.........X.....", "..o.X..o.o..X..o", "xoxoxoxoxoxoxoxo",
                 "......x.......x.", "...x.......x....", 1},
       .bass = {&kReese, "R-------R---5---", 0, 0.7f, 0.95f},
       .pad = {&kAlienPad, "x---------------", 0, 0.7f, 0.95f},
       .comp = {&kAlienArp, "0120312031203120", 1, 0.45f, 0.6f},
       .lead = {&kAlienLead, 3, 0.55f, 1, 0.85f, 0.9f, 0.3f, 3}, .tension = 1, .seed = 1111},
      {.mood = "calm waltz for the menu", .bpm = 84, .beats = 3, .tonic = 32, .scale = &kPentatonic,
       .verse = {0, 3, 1, 2}, .bridge = {4, 3, 0, 1}, .form = "AABA",
       .drums = {&kSoftKit, "", "", "", "", "x.o.o.x.o.o.", 3},
       .bass = {&kSoftBass, "R-------5---", 0, 0.55f, 0.95f},
       .pad = {&kWarmPad, "x-----------", 0, 0.6f, 0.95f},
       .comp = {&kRhodes, "....x...x...", 0, 0.9f, 0.7f},
       .lead = {&kFlute, 3, 0.35f, 2, 1, 0.7f, 0.35f, 6}, .seed = 1212},
  }};
  return table;
}
// clang-format on

// ---- the mix ----

// A bus as long as the loop. Whatever runs past the end is added at the start, so every note's
// tail rings on into the next time round and the loop has no seam.
void addRun(float* out, const float* in, long count, float gain) {
  for (long i = 0; i < count; ++i) out[i] += in[i] * gain;  // kept plain so it vectorises
}

void addWrapped(Mono& bus, const Mono& sound, long at, float gain) {
  const long n = static_cast<long>(bus.size()), len = std::min(static_cast<long>(sound.size()), n);
  at = ((at % n) + n) % n;
  const long first = std::min(len, n - at);
  addRun(bus.data() + at, sound.data(), first, gain);
  addRun(bus.data(), sound.data() + first, len - first, gain);
}

struct Note {
  int step;    // from the start of a phrase
  int length;  // in steps
  int degree;  // of the scale, above the lead's tonic
};

class Composer {
 public:
  explicit Composer(const Style& style)
      : s_(style),
        d_(style.drums),
        steps_(style.beats * 4),
        bars_(4 * static_cast<int>(std::strlen(style.form))),
        stepFrames_(kRate * 60.0 / style.bpm / 4),
        frames_(static_cast<int>(std::lround(bars_ * steps_ * stepFrames_))),
        rng_(style.seed),
        mix_(static_cast<std::size_t>(frames_)),
        pumped_(style.pump > 0 ? mix_.size() : 0),
        lead_(mix_.size()) {}

  Mono compose() {
    if (s_.drums.kit) playDrums();
    if (s_.bass.patch) playBass();
    if (s_.pad.patch) playChords(s_.pad);
    if (s_.comp.patch) playChords(s_.comp);
    if (s_.lead.patch) playLead();
    return mixDown();
  }

 private:
  long at(int bar, float step) const {
    const int unit = s_.swingUnit;
    const int whole = static_cast<int>(step);
    const bool off = whole % unit == 0 && (whole / unit) % 2 == 1 && step == static_cast<float>(whole);
    const double swung = step + (off ? s_.swing * unit / 2.0 : 0.0);
    return std::lround((bar * steps_ + swung) * stepFrames_);
  }
  int gateFrames(int steps, float gate) const {
    return std::max(framesOf(0.02f), static_cast<int>(steps * stepFrames_ * gate));
  }
  int chordAt(int bar) const {
    const int b = (bar % bars_ + bars_) % bars_;
    const auto& chords = s_.form[b / 4] == 'B' ? s_.bridge : s_.verse;
    return chords[static_cast<std::size_t>(b % 4)];
  }
  float vary() { return rng_.range(0.88f, 1.f); }

  const Mono& note(const Patch& p, int pitch, int gate) {
    auto& slot = notes_[std::make_tuple(&p, pitch, gate)];
    if (slot.empty()) slot = renderNote(p, static_cast<float>(pitch), gate);
    return slot;
  }
  const Mono& chord(const Part& part, const std::vector<int>& pitches, int gate);

  void playDrums();
  Mono drumBar(const KitSounds& kit, int fill);
  void playRow(Mono& bar, const Mono& sound, const char* row, int until, float gain);
  void playFill(Mono& bar, const KitSounds& kit, int count);
  void playBass();
  int bassPitch(char tone, int bar) const;
  void playChords(const Part& part);
  std::vector<int> voicing(int bar, int octave) const;
  void playLead();
  std::vector<Note> motif(int lift);
  std::vector<Note> answer(const std::vector<Note>& call);
  int nearestChordTone(int degree, int chord) const;
  Mono mixDown();

  const Style& s_;
  const Drums& d_;
  const int steps_, bars_;
  const double stepFrames_;
  const int frames_;
  platform::Random rng_;
  Mono mix_;     // drums, bass and the chords
  Mono pumped_;  // the chords instead, when they duck under the beat
  Mono lead_;    // apart, for the echo to repeat
  Mono& chordBus() { return s_.pump > 0 ? pumped_ : mix_; }
  std::map<std::tuple<const Patch*, int, int>, Mono> notes_;
  std::map<std::tuple<const Part*, std::vector<int>, int>, Mono> voicings_;
};

float velocity(char c) { return c == 'X' ? 1.f : c == 'x' ? 0.75f : c == 'o' ? 0.4f : 0.f; }

// The drums come in a few kinds of bar: plain ones (two takes, played in turn, so the hits do not
// repeat exactly), ones that close a phrase with a short fill and ones that close eight bars with
// a long one. Each kind is played once into a bar of its own and then laid down wherever it falls,
// which is far less work than placing every hit of every bar.
void Composer::playDrums() {
  const KitSounds kit(d_);
  std::array<Mono, 4> takes;
  for (int bar = 0; bar < bars_; ++bar) {
    const bool phraseEnd = bar % 4 == 3, big = bar % 8 == 7 || bar == bars_ - 1;
    const std::size_t kind = !phraseEnd ? static_cast<std::size_t>(bar % 2) : big ? 3 : 2;
    if (takes[kind].empty()) takes[kind] = drumBar(kit, phraseEnd ? (big ? 4 : 2) : 0);
    addWrapped(mix_, takes[kind], at(bar, 0), 1);
    const bool sectionStart = bar % 4 == 0 && (bar == 0 || s_.form[bar / 4] != s_.form[bar / 4 - 1]);
    if (sectionStart && !kit.crash.empty()) addWrapped(mix_, kit.crash, at(bar, 0), d_.gain * 0.25f);
  }
}

// One bar of the pattern, its last `fill` steps (if any) given to a fill, from the bar's start
// and long enough for the last hit to ring out.
Mono Composer::drumBar(const KitSounds& kit, int fill) {
  std::size_t longest = 0;
  for (const Mono* m : {&kit.kick, &kit.snare, &kit.hat, &kit.open, &kit.perc, &kit.toms[2]})
    longest = std::max(longest, m->size());
  Mono bar(static_cast<std::size_t>(at(1, 0)) + longest);
  const float g = d_.gain;
  const int snareUntil = fill > 0 && *d_.snare ? steps_ - fill : steps_;
  playRow(bar, kit.kick, d_.kick, steps_, g);
  playRow(bar, kit.snare, d_.snare, snareUntil, g * 0.7f);
  playRow(bar, kit.hat, d_.hat, steps_, g * 0.25f);
  playRow(bar, kit.open, d_.open, steps_, g * 0.2f);
  playRow(bar, kit.perc, d_.perc, steps_, g * 0.4f);
  if (snareUntil < steps_) playFill(bar, kit, fill);
  return bar;
}

// One row of a drum pattern; the steps from `until` on are left to a fill.
void Composer::playRow(Mono& bar, const Mono& sound, const char* row, int until, float gain) {
  const int len = std::min({static_cast<int>(std::strlen(row)), steps_, until});
  for (int step = 0; step < len && !sound.empty(); ++step) {
    const float v = velocity(row[step]);
    if (v > 0) addWrapped(bar, sound, at(0, static_cast<float>(step)), gain * v * rng_.range(0.9f, 1.f));
  }
}

// The last `count` steps of a bar as a roll on the snare, or down the toms, louder as it goes;
// tense tracks double it up.
void Composer::playFill(Mono& bar, const KitSounds& kit, int count) {
  const int from = steps_ - count;
  const bool toms = d_.kit->perc == Perc::Tom;
  const float halves = s_.tension > 0.7f && count > 2 ? 0.5f : 1.f;
  for (float step = static_cast<float>(from); step < static_cast<float>(steps_); step += halves) {
    const float rise = 0.45f + 0.55f * (step - static_cast<float>(from)) / static_cast<float>(count);
    const auto tom = static_cast<std::size_t>(std::min(2, static_cast<int>((step - from) * 3 / count)));
    const Mono& sound = toms ? kit.toms[tom] : kit.snare;
    addWrapped(bar, sound, at(0, step), d_.gain * 0.7f * rise);
  }
}

int Composer::bassPitch(char tone, int bar) const {
  const int chord = chordAt(bar), base = s_.tonic + 12 * s_.bass.octave;
  int root = base + semitone(*s_.scale, chord);
  while (root >= base + 8) root -= 12;
  while (root < base - 4) root += 12;
  auto above = [&](int degrees) {
    return root + semitone(*s_.scale, chord + degrees) - semitone(*s_.scale, chord);
  };
  switch (tone) {
    case 'O':
      return root + 12;
    case '3':
      return above(2);
    case '5':
      return above(4);
    case '7':
      return above(6);
    case 'a': {
      const int next = bassPitch('R', bar + 1);
      return next == root ? root + 2 : next - 1;
    }
    default:
      return root;
  }
}

// The steps a pattern's note at `step` lasts: itself and the holds after it.
int heldSteps(const char* pattern, int step, int steps) {
  int len = 1;
  while (step + len < steps && pattern[step + len] == '-') ++len;
  return len;
}

void Composer::playBass() {
  const Part& b = s_.bass;
  const int len = std::min(steps_, static_cast<int>(std::strlen(b.pattern)));
  for (int bar = 0; bar < bars_; ++bar) {
    for (int step = 0; step < len; ++step) {
      const char c = b.pattern[step];
      if (c == '.' || c == '-') continue;
      const int gate = gateFrames(heldSteps(b.pattern, step, len), b.gate);
      const float accent = step % 4 == 0 ? 1.f : 0.85f;
      addWrapped(mix_, note(*b.patch, bassPitch(c, bar), gate), at(bar, static_cast<float>(step)),
                 b.gain * accent * vary());
    }
  }
}

// The chord of a bar as MIDI notes, each folded into the octave around the part's register so
// the voices move as little as they can from chord to chord.
std::vector<int> Composer::voicing(int bar, int octave) const {
  const int chord = chordAt(bar), centre = s_.tonic + 24 + 12 * octave;
  std::vector<int> notes;
  for (int t = 0; t < (s_.sevenths ? 4 : 3); ++t) {
    int p = s_.tonic + 24 + semitone(*s_.scale, chord + 2 * t);
    while (p >= centre + 7) p -= 12;
    while (p < centre - 5) p += 12;
    notes.push_back(p);
  }
  std::sort(notes.begin(), notes.end());
  notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
  return notes;
}

// A whole chord, mixed once and then placed as one sound.
const Mono& Composer::chord(const Part& part, const std::vector<int>& pitches, int gate) {
  auto key = std::make_tuple(&part, pitches, gate);
  auto found = voicings_.find(key);
  if (found != voicings_.end()) return found->second;
  Mono mix(static_cast<std::size_t>(gate + framesOf(part.patch->release)));
  const float each = 1 / std::sqrt(static_cast<float>(pitches.size()));
  for (int pitch : pitches) addWrapped(mix, note(*part.patch, pitch, gate), 0, each);
  return voicings_.emplace(std::move(key), std::move(mix)).first->second;
}

void Composer::playChords(const Part& part) {
  const int len = std::min(steps_, static_cast<int>(std::strlen(part.pattern)));
  for (int bar = 0; bar < bars_; ++bar) {
    const std::vector<int> tones = voicing(bar, part.octave);
    const int size = static_cast<int>(tones.size());
    for (int step = 0; step < len; ++step) {
      const char c = part.pattern[step];
      if (c == '.' || c == '-') continue;
      const int gate = gateFrames(heldSteps(part.pattern, step, len), part.gate);
      const long when = at(bar, static_cast<float>(step));
      const float g = part.gain * vary();
      if (c == 'x') {
        addWrapped(chordBus(), chord(part, tones, gate), when, g);
      } else {
        const int i = c - '0';
        const int pitch = tones[static_cast<std::size_t>(i % size)] + 12 * (i / size);
        addWrapped(chordBus(), note(*part.patch, pitch, gate), when, g);
      }
    }
  }
}

// ---- the tune: a two-bar call made up from the track's seed, answered by a variation of it ----

std::vector<Note> Composer::motif(int lift) {
  const Lead& l = s_.lead;
  const int span = 2 * steps_;
  std::vector<int> onsets{0};
  for (int step = l.grid; step < span; step += l.grid) {
    const float weight = step % steps_ == 0 ? 1.f : step % 4 == 0 ? 0.7f : step % 2 == 0 ? 0.4f : 0.22f;
    if (rng_.range(0.f, 1.f) < weight * l.density * 1.5f) onsets.push_back(step);
  }
  if (onsets.size() < 3) onsets = {0, steps_ / 2, steps_};
  static constexpr int kMoves[] = {-1, 1, -1, 1, -2, 2, -1, 1, 3, -3, 4, -4};
  // Calm tunes move by steps; tense ones also leap.
  const int moves = s_.tension > 0.5f ? 12 : 8, low = lift - 2, top = lift + s_.scale->size + 2;
  int degree = lift + 2 * rng_.range(0, 3);
  std::vector<Note> notes;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const int next = i + 1 < onsets.size() ? onsets[i + 1] : span;
    notes.push_back({onsets[i], std::min(next - onsets[i], 8), degree});
    degree += kMoves[rng_.range(0, moves)];
    if (degree > top) degree = 2 * top - degree;  // turn back at the edges of the range
    if (degree < low) degree = 2 * low - degree;
    degree = std::clamp(degree, low, top);
  }
  return notes;
}

// The call repeated in the phrase's second half: the first bar as it was, the second bar moved a
// little, its last note held to the phrase's end.
std::vector<Note> Composer::answer(const std::vector<Note>& call) {
  std::vector<Note> notes = call;
  for (Note& n : notes) {
    n.step += 2 * steps_;
    if (n.step >= 3 * steps_) n.degree += rng_.range(-2, 3);
  }
  Note& last = notes.back();
  last.length = std::max(last.length, 4 * steps_ - last.step);
  return notes;
}

int Composer::nearestChordTone(int degree, int chord) const {
  const int n = s_.scale->size, tones = s_.sevenths ? 4 : 3;
  for (int d : {0, -1, 1, -2, 2, -3, 3}) {
    const int rel = ((degree + d - chord) % n + n) % n;
    if (rel % 2 == 0 && rel / 2 < tones) return degree + d;
  }
  return degree;
}

void Composer::playLead() {
  const Lead& l = s_.lead;
  const std::vector<Note> verse = motif(0), bridge = motif(2);
  const int base = s_.tonic + 12 * l.octave;
  for (int phrase = 0; phrase < bars_ / 4; ++phrase) {
    const std::vector<Note>& call = s_.form[phrase] == 'B' ? bridge : verse;
    std::vector<Note> notes = call;
    const std::vector<Note> reply = answer(call);
    notes.insert(notes.end(), reply.begin(), reply.end());
    for (const Note& n : notes) {
      const int bar = 4 * phrase + n.step / steps_, step = n.step % steps_;
      const bool strong = step % 4 == 0 || &n == &notes.back();
      const int degree = strong ? nearestChordTone(n.degree, chordAt(bar)) : n.degree;
      const int bend = !strong && rng_.range(0.f, 1.f) < s_.tension * 0.2f ? 1 : 0;
      const int gate = gateFrames(n.length, l.legato);
      const Mono& sound = note(*l.patch, base + semitone(*s_.scale, degree) + bend, gate);
      const long when = at(bar, static_cast<float>(step));
      const float g = l.gain * (strong ? 1.f : 0.85f) * vary();
      addWrapped(lead_, sound, when, g);
    }
  }
}

// ---- mixing down ----

// How far the chords are let through at a point of the beat (0..1): ducked at once under the
// kick and swelling back by the next beat, which is what makes club music breathe.
float pumpGain(double inBeat, float depth) {
  const double u = 1 - inBeat, u2 = u * u;
  return 1 - depth * static_cast<float>(std::min(1.0, inBeat * 40) * u2 * u2);
}

// The dry lead and three repeats of it, fading, added in one pass over the track. The pass is cut
// where a repeat's source runs round the loop, so each stretch reads plain runs of frames.
void addLeadAndEcho(Mono& out, const Mono& lead, long delay, float send) {
  const long n = static_cast<long>(out.size());
  if (n == 0) return;
  const std::array<long, 4> shift{0, delay % n, 2 * delay % n, 3 * delay % n};
  const std::array<float, 4> gain{1, send, send * 0.5f, send * 0.25f};
  std::vector<long> cuts{0, n, shift[1], shift[2], shift[3]};
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
    const long a = cuts[c], len = cuts[c + 1] - a;
    std::array<const float*, 4> from{};
    for (std::size_t k = 0; k < 4; ++k) from[k] = lead.data() + ((a - shift[k]) % n + n) % n;
    float* to = out.data() + a;
    for (long i = 0; i < len; ++i)
      to[i] += gain[0] * from[0][i] + gain[1] * from[1][i] + gain[2] * from[2][i] + gain[3] * from[3][i];
  }
}

Mono Composer::mixDown() {
  Mono out = std::move(mix_);
  if (s_.pump > 0) {
    const double beatStep = 1 / (stepFrames_ * 4);
    double inBeat = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] += pumped_[i] * pumpGain(inBeat, s_.pump);
      inBeat += beatStep;
      if (inBeat >= 1) inBeat -= 1;
    }
  }
  addLeadAndEcho(out, lead_, std::lround(s_.lead.echoSteps * stepFrames_), s_.lead.echo);
  return out;
}

// min and max as arithmetic: no branches, so the loops over whole tracks that use them vectorise.
float lesser(float a, float b) { return 0.5f * (a + b - std::abs(a - b)); }
float greater(float a, float b) { return 0.5f * (a + b + std::abs(a - b)); }

// Linear up to the knee, then bending smoothly (a parabola that meets the line at the knee with
// the same slope) to flat at full level: only the few peaks that stick out of the mix are bent.
constexpr float kKnee = 0.6f;

float knee(float x) {
  const float a = std::abs(x), over = a - kKnee;
  const float o = lesser(0.5f * (over + std::abs(over)) * (1 / (1 - kKnee)), 2);
  return std::copysign(lesser(a, kKnee) + (1 - kKnee) * (o - 0.25f * o * o), x);
}

// The highest level in a channel, kept in eight lanes the compiler can run side by side.
float peakOf(const Mono& channel) {
  std::array<float, 8> lanes{};
  const std::size_t whole = channel.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8)
    for (std::size_t k = 0; k < 8; ++k) lanes[k] = greater(lanes[k], std::abs(channel[i + k]));
  float top = 0;
  for (float v : lanes) top = std::max(top, v);
  for (std::size_t i = whole; i < channel.size(); ++i) top = std::max(top, std::abs(channel[i]));
  return top;
}

// The loudness (RMS) of a mix, read from every fourth frame: over half a minute of music that is
// as good as all of them, for a quarter of the work.
float loudness(const Mono& mix) {
  double energy = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < mix.size(); i += 4, ++count) energy += mix[i] * mix[i];
  return count > 0 ? static_cast<float>(std::sqrt(energy / static_cast<double>(count))) : 0.f;
}

// Brings the loudness up to where game music sits, rounds off the peaks that stick out, sets the
// peak to -3 dBFS and converts to 16-bit.
platform::ClipRef master(const Mono& mix, const std::string& name, const std::string& description) {
  const float rms = loudness(mix), pre = rms > 0 ? 0.2f / rms : 0.f;
  // The knee only ever lowers a level and keeps the order of levels, so the loudest frame after
  // it is the loudest frame before it, passed through it.
  const float peak = knee(peakOf(mix) * pre);
  const float gain = peak > 0 ? kPeak / peak * 32767.f : 0.f;
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->description = description;
  clip->sampleRate = kRate;
  clip->channels = 1;
  clip->samples.resize(mix.size());
  std::int16_t* out = clip->samples.data();
  for (std::size_t i = 0; i < mix.size(); ++i) {  // rounded to nearest; the peak is well inside the range
    const float x = knee(mix[i] * pre) * gain;
    out[i] = static_cast<std::int16_t>(static_cast<int>(x + std::copysign(0.5f, x)));
  }
  return clip;
}

std::string describe(const Style& s, const std::string& name) {
  static constexpr const char* kKeys[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
  return name + ": " + s.mood + ", " + std::to_string(static_cast<int>(s.bpm)) + " bpm, " +
         std::to_string(s.beats) + "/4, " + kKeys[s.tonic % 12] + " " + s.scale->name;
}

platform::ClipRef buildTrack(int k) {
  const Style& style = styles()[static_cast<std::size_t>(k - 1)];
  char name[8];
  std::snprintf(name, sizeof name, "bgm%02d", k);
  return master(Composer(style).compose(), name, describe(style, name));
}

}  // namespace

platform::ClipRef musicTrack(int k) {
  static std::array<platform::ClipRef, kTracks> cache;
  // A scene load may compose a track on a worker thread while the frame thread asks for another.
  static std::array<std::mutex, kTracks> locks;
  if (k < 1 || k > kTracks) {
    std::fprintf(stderr, "[music] there is no music track %d (tracks are 1..%d)\n", k, kTracks);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(locks[static_cast<std::size_t>(k - 1)]);
  auto& slot = cache[static_cast<std::size_t>(k - 1)];
  if (!slot) slot = buildTrack(k);
  return slot;
}

}  // namespace content
