// Mixing down: the chords ducked under the beat, the lead and its echo, then the master.
#include "content/music_mix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/music_composer.h"

namespace content::music {

namespace {

constexpr float kPeak = 0.708f;  // -3 dBFS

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

}  // namespace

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

}  // namespace content::music
