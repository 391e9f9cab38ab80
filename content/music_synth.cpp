// Voices: one note of a patch, rendered once per pitch and length and then reused.
#include "content/music_synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace content::music {

namespace {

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

}  // namespace

Mono renderNote(const Patch& p, float pitch, int gate) {
  return p.wave == Wave::Pluck ? renderPluck(p, pitch, gate) : renderTone(p, pitch, gate);
}

}  // namespace content::music
