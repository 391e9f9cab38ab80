/*
 * Renders the game's sounds as mono clips from oscillators, noise and filters. A generator fills a
 * buffer of floats at any convenient level, and finish() then scales it to a chosen peak and turns
 * it into 16-bit samples. One-shot effects are cached by once() under the clip's name, while enemy
 * voices have a second cache keyed by set name; each cache has its own lock, held during
 * rendering. The noise seeds are fixed or derived from the set name, so a sound comes out the same
 * in each run.
 */
#include "content/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace content::sounds {

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

// The fraction of a phase in cycles. Truncation, because the library's floor is a call on
// plain x86-64 and this runs for every sample.
float wrap(float cycles) {
  // The cast cuts toward zero, so a negative phase leaves a negative rest that is lifted by one
  // cycle: 2.25 gives 0.25, and -0.25 gives 0.75.
  float f = cycles - static_cast<float>(static_cast<long long>(cycles));
  return f < 0 ? f + 1 : f;
}

// Sine of a phase in cycles, by a corrected parabola: close enough for tones, far cheaper than
// the library's, which matters for long clips.
float fastSin(float cycles) {
  // Traced for a quarter cycle: f = 0.25, x = -pi/2, the parabola gives -1, the correction adds
  // nothing there, and the negated result is 1.
  float f = wrap(cycles);
  float x = (2 * f - 1) * kPi;  // sin(x) = -sin(2 pi f)
  float y = 1.27323954f * x - 0.405284735f * x * std::abs(x);
  y = 0.225f * (y * std::abs(y) - y) + y;
  return -y;
}

class Noise {
 public:
  // The seed is scrambled first because callers pass neighbouring values (a set's lines use seed +
  // 1, + 2 and + 3), which would otherwise start the sequence close together.
  explicit Noise(std::uint32_t seed) : s_(seed * 747796405u + 2891336453u) {}
  float next() {  // -1..1
    s_ = s_ * 1664525u + 1013904223u;
    // The low bits of such a generator are its weakest, so the top 24 are used; they also fit a
    // float exactly. Dividing by 2^23 gives 0 to just under 2, and the subtraction centres that on
    // zero.
    return static_cast<float>(s_ >> 8) * (1.f / static_cast<float>(1u << 23)) - 1.f;
  }

 private:
  std::uint32_t s_;
};

// A resonant band-pass filter (a biquad with 0 dB peak), retuned as a vowel glides.
class BandPass {
 public:
  void tune(float freq, float q) {
    // The cap at 0.45 of the sample rate keeps the centre below half the rate, where the filter
    // formula stops making sense. q must not be zero; a larger q gives a narrower band.
    float w = 2 * kPi * std::min(freq, kRate * 0.45f) / kRate, alpha = std::sin(w) / (2 * q);
    float a0 = 1 + alpha;
    b0_ = alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  float run(float x) {
    // The input one sample back has no term because its coefficient is zero in this filter; x1_ is
    // kept only to become x2_. tune() leaves this history alone, so a filter can be retuned in
    // mid-sound without restarting.
    float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x;
    y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  float b0_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Scales by the loudest sample, so gains inside a generator matter only relative to each other: a
// top of 2 with a peak of 0.8 gives a gain of 0.4. A silent or empty buffer gets gain 0 instead of
// a division by zero.
ClipRef finish(std::vector<float>& pcm, const std::string& name, const std::string& description, float peak) {
  float top = 0;
  for (float v : pcm) top = std::max(top, std::abs(v));
  float gain = top > 0 ? peak / top : 0;
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->description = description;
  clip->sampleRate = kRate;
  clip->channels = 1;
  clip->samples.resize(pcm.size());
  for (std::size_t i = 0; i < pcm.size(); ++i)
    clip->samples[i] = static_cast<std::int16_t>(std::clamp(pcm[i] * gain, -1.f, 1.f) * 32767.f);
  return clip;
}

std::vector<float> silence(float seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.f);
}

// Fades the first and last few milliseconds so that no clip starts or ends with a click.
void softEdges(std::vector<float>& pcm, float seconds = 0.004f) {
  // Limiting each fade to half the buffer keeps the two from overlapping in a very short clip, and
  // makes n zero for an empty one. The default of 4 ms is 176 samples.
  std::size_t n = std::min(pcm.size() / 2, static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < n; ++i) {
    float k = static_cast<float>(i) / static_cast<float>(n);
    pcm[i] *= k;
    pcm[pcm.size() - 1 - i] *= k;
  }
}

// ---- voices: a buzzing throat shaped by two or three vowel resonances ----

struct Vowel {
  // Resonance centres in Hz, before the style's formant scale is applied.
  float f1, f2, f3;
};
constexpr Vowel kA{800, 1250, 2600}, kUh{640, 1190, 2400}, kO{500, 900, 2400}, kI{300, 2250, 3000};

struct Line {
  // Before the style's length factor stretches it.
  float seconds;
  float pitchStart, pitchPeak, pitchEnd;  // times the style's pitch; the peak comes at a quarter
  Vowel from, to;
  float breathIn;    // seconds of pure breath first (an "h")
  float vibrato;     // depth, as a share of the pitch
  float extraNoise;  // added to the style's breath
};

// u is the position in the line from 0 to 1. For multipliers 1.15, 1.3 and 0.8, u = 0.125 gives
// 1.225 and u = 0.625 gives 1.05.
float contour(const Line& l, float u) {
  return u < 0.25f ? l.pitchStart + (l.pitchPeak - l.pitchStart) * (u / 0.25f)
                   : l.pitchPeak + (l.pitchEnd - l.pitchPeak) * ((u - 0.25f) / 0.75f);
}

// A sawtooth mixed with noise feeds three band-passes side by side, whose weighted sum is the
// vowel; an optional ring modulator and the loudness envelope follow. The same style, line and
// seed give the same samples.
std::vector<float> voice(const VoiceStyle& st, const Line& l, std::uint32_t seed) {
  std::vector<float> out = silence(l.seconds * st.length);
  Noise noise(seed);
  BandPass b1, b2, b3;
  float phase = 0, jitter = 0, jitterTarget = 0, ringPhase = 0, pitch = st.pitch, env = 0, breath = 0;
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Pitch, vowel, loudness and breath change slowly: worked out once per block of samples.
    if (i % 64 == 0) {
      // u is a share of the stretched clip and t is real seconds, so a style's length stretches
      // the pitch curve and vowel glide but not the breath-in, the vibrato rate or the attack.
      float u = static_cast<float>(i) / static_cast<float>(n), t = static_cast<float>(i) / kRate;
      // Only the lower two resonances glide; the third stays at the starting vowel's.
      Vowel v{l.from.f1 + (l.to.f1 - l.from.f1) * u, l.from.f2 + (l.to.f2 - l.from.f2) * u, l.from.f3};
      b1.tune(v.f1 * st.formants, 6);
      b2.tune(v.f2 * st.formants, 8);
      b3.tune(v.f3 * st.formants, 10);
      // This test works inside the block because 512 is a multiple of 64. It picks a new random
      // target about 86 times a second.
      if (i % 512 == 0) jitterTarget = noise.next();
      pitch = st.pitch * contour(l, u) * (1 + st.rough * 0.12f * jitter) *
              (1 + l.vibrato * std::sin(2 * kPi * 6 * t));
      // Rises over 15 ms, holds until 60 % of the line, then falls to e^-6, about 0.0025, at the
      // end.
      env = std::min(1.f, t / 0.015f) * (u < 0.6f ? 1.f : std::exp(-6 * (u - 0.6f) / 0.4f));
      env *= 1 - st.rough * 0.35f * std::abs(jitter);
      // Capped at 1, or the buzz's share (1 - breath) would turn negative.
      breath = std::min(1.f, st.breath + l.extraNoise + (t < l.breathIn ? 1.f : 0.f));
    }
    // Closing 1/500 of the gap per sample turns the stepped targets into a smooth wobble, so pitch
    // and loudness do not jump.
    jitter += (jitterTarget - jitter) * 0.002f;
    phase += pitch / kRate;
    // The sawtooth below needs a phase between 0 and 1, and a small phase also keeps its float
    // precision.
    phase = wrap(phase);
    float buzz = 2 * phase - 1;
    float src = buzz * (1 - breath) + noise.next() * breath * 1.6f;
    float s = b1.run(src) + 0.7f * b2.run(src) + 0.3f * b3.run(src);
    if (st.ring > 0) {
      ringPhase += st.ring / kRate;
      // About a third of the plain voice is kept beside the modulated part, so the vowels stay
      // recognisable.
      s = s * 0.35f + s * 0.65f * fastSin(ringPhase);
    }
    out[i] = s * env;
  }
  softEdges(out);
  return out;
}

// The FNV-1a hash, spelled out because std::hash promises no equal results between runs or
// libraries. The cast to an unsigned byte makes non-ASCII names hash alike whether char is signed
// or not.
std::uint32_t seedOf(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

// One clip per name, made on first use under a lock.
ClipRef once(const std::string& name, const std::function<ClipRef()>& make) {
  // The lock stays held while make() runs, so make() must not call once() itself. The name alone
  // decides which clip is returned, so whatever changes the sound must also change the name.
  static std::mutex lock;
  static std::map<std::string, ClipRef> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  return cache[name] = make();
}

// ---- effects ----

// Partials of a struck metal plate: frequency ratios, loudness and decay rates.
ClipRef makeGong() {
  std::vector<float> pcm = silence(1.8f);
  const float base = 98, ratios[] = {1, 1.47f, 2.09f, 2.76f, 3.9f, 5.4f},
              gains[] = {1, 0.6f, 0.55f, 0.4f, 0.25f, 0.15f};
  // Decay is kept as a factor per sample, which saves an exp() for every partial and sample. Rates
  // run from 1.2 per second for the lowest partial to 5.7 for the highest, so the gong's
  // brightness dies first and the 98 Hz hum remains.
  float level[6], fall[6];
  for (int k = 0; k < 6; ++k)
    level[k] = gains[k], fall[k] = std::exp(-(1.2f + 0.9f * static_cast<float>(k)) / kRate);
  float strike = 0.3f;
  const float strikeFall = std::exp(-60.f / kRate);
  Noise noise(7);
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    float t = static_cast<float>(i) / kRate, s = 0;
    for (int k = 0; k < 6; ++k) {
      s += level[k] * fastSin(base * ratios[k] * t);
      level[k] *= fall[k];
    }
    s += noise.next() * strike;  // the strike
    strike *= strikeFall;
    pcm[i] = s * std::min(1.f, t / 0.003f);
  }
  softEdges(pcm);
  return finish(pcm, "se_gong", "a gong struck for the start tap", 0.8f);
}

// Adds a tone with a few odd harmonics (a soft square) and a plucked envelope.
void note(std::vector<float>& pcm, float start, float seconds, float freq, float gain, float decay = 4) {
  // Adds to what is there, so notes may overlap into chords, and cuts whatever passes the buffer's
  // end. The start must not be negative.
  auto from = static_cast<std::size_t>(start * kRate), n = static_cast<std::size_t>(seconds * kRate);
  const float fall = std::exp(-decay / kRate);
  float level = gain;
  for (std::size_t i = 0; i < n && from + i < pcm.size(); ++i) {
    float t = static_cast<float>(i) / kRate, ph = freq * t;
    float s = fastSin(ph) + 0.33f * fastSin(3 * ph) + 0.2f * fastSin(5 * ph);
    // A 6 ms attack, the running decay, and a 20 ms release that reaches zero just as the note's
    // time is up.
    float env = std::min(1.f, t / 0.006f) * level * std::min(1.f, (seconds - t) / 0.02f);
    level *= fall;
    pcm[from + i] += s * env;
  }
}

// Note number to Hz: 69 is 440, and 12 more doubles it, so 81 is 880.
float midi(float m) { return 440.f * std::pow(2.f, (m - 69) / 12); }

ClipRef makeGameClear() {
  std::vector<float> pcm = silence(1.3f);
  const float run[] = {72, 76, 79, 84};
  // The notes start 0.11 s apart but last 0.14 s, so each runs slightly into the next. The chord
  // then sounds from 0.46 to 1.26 s, inside the 1.3 s buffer.
  for (int k = 0; k < 4; ++k) note(pcm, 0.11f * static_cast<float>(k), 0.14f, midi(run[k]), 0.6f, 3);
  for (float m : {72.f, 76.f, 79.f, 84.f}) note(pcm, 0.46f, 0.8f, midi(m), 0.35f, 2.5f);
  return finish(pcm, "se_gameclear", "a short fanfare for a cleared game", 0.8f);
}

ClipRef makeHighScore1() {
  // The lead is real silence in the clip, so a caller starts it together with the fanfare and
  // needs no timer. The last note ends 0.73 s after the lead, within the 0.8 s reserved.
  std::vector<float> pcm = silence(kHighScore1Lead + 0.8f);
  const float run[] = {84, 88, 91, 96, 100};
  for (int k = 0; k < 5; ++k)
    note(pcm, kHighScore1Lead + 0.07f * static_cast<float>(k), 0.45f, midi(run[k]), 0.5f, 7);
  return finish(pcm, "se_highscore1", "a rising sparkle for a new best", 0.75f);
}

ClipRef makeHighScore2() {
  std::vector<float> pcm = silence(kHighScore2Lead + 1.3f);
  Noise noise(11);
  BandPass crowd, shout;
  crowd.tune(900, 0.8f);
  shout.tune(1800, 2);
  float flutter = 0, target = 0, swell = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    float t = static_cast<float>(i) / kRate - kHighScore2Lead;
    if (t < 0) continue;
    if (i % 900 == 0) target = noise.next();
    // The first sample after the lead need not fall on a block boundary; swell starts at 0, so the
    // few samples before the next one stay silent.
    if (i % 64 == 0) swell = std::min(1.f, t / 0.25f) * std::exp(-std::max(0.f, t - 0.4f) * 3);
    flutter += (target - flutter) * 0.01f;
    float n = noise.next();
    pcm[i] = (crowd.run(n) * (0.8f + 0.3f * flutter) + 0.3f * shout.run(n)) * swell;
  }
  softEdges(pcm);
  return finish(pcm, "se_highscore2", "a cheering crowd after a new best", 0.7f);
}

// A punch landing: a pitch-dropping body thump under a short noise crack; better hits are
// lower, longer and carry more crack.
ClipRef makeImpact(int strength) {
  // From strength 0 to 4 the clip grows from 0.16 to 0.44 s, while the body's starting pitch falls
  // from 190 to 118 Hz and the crack's centre from 2400 to 1400 Hz.
  const float k = static_cast<float>(std::clamp(strength, 0, 4));
  const float seconds = 0.16f + 0.07f * k;
  std::vector<float> pcm = silence(seconds);
  Noise noise(31 + strength);
  BandPass crack;
  crack.tune(2400 - 250 * k, 1.2f);
  const float from = 190 - 18 * k, to = 55 - 5 * k, crackGain = 0.25f + 0.18f * k;
  float phase = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    const float t = static_cast<float>(i) / kRate, u = t / seconds;
    // The phase is summed sample by sample because the pitch moves; multiplying the current pitch
    // by t would bend the tone wrongly.
    phase += (to + (from - to) * std::exp(-t * 30)) / kRate;
    const float body = fastSin(phase) * std::exp(-t * (14 - 1.5f * k));
    const float snap = crack.run(noise.next()) * crackGain * std::exp(-t * (60 - 6 * k));
    pcm[i] = (body + snap) * std::min(1.f, t / 0.002f) * (1 - u * u);
  }
  softEdges(pcm);
  const char* names[] = {"se_impact0", "se_impact1", "se_impact2", "se_impact3", "se_impact4"};
  // finish() evens out levels, so the extra loudness of better hits has to come from this peak:
  // 0.5 up to 0.82.
  return finish(pcm, names[static_cast<int>(k)],
                "a punch landing, strength " + std::to_string(static_cast<int>(k)), 0.5f + 0.08f * k);
}

// Three notes sliding down, the last one sagging: the countdown ran out.
ClipRef makeGameLost() {
  std::vector<float> pcm = silence(1.4f);
  const float run[] = {67, 63, 60};
  for (int n = 0; n < 3; ++n)
    note(pcm, 0.22f * static_cast<float>(n), n == 2 ? 0.9f : 0.24f, midi(run[n]), 0.55f, 2.5f);
  // The sag: the last note bends down a tone as it fades.
  float phase = 0;
  // The third note's start, 2 * 0.22 s; change it together with the spacing above. The sagging
  // tone is layered over that note, which itself holds its pitch.
  const auto from = static_cast<std::size_t>(0.44f * kRate);
  for (std::size_t i = from; i < pcm.size(); ++i) {
    const float t = static_cast<float>(i - from) / kRate;
    phase += midi(60 - 2 * std::min(1.f, t / 0.8f)) / kRate;
    pcm[i] += 0.25f * fastSin(phase) * std::exp(-t * 2.5f) * std::min(1.f, t / 0.01f);
  }
  softEdges(pcm);
  return finish(pcm, "se_gamelost", "a falling phrase for a lost game", 0.75f);
}

// Two short low buzzes: the arrow will not step.
ClipRef makeStageRefused() {
  std::vector<float> pcm = silence(0.26f);
  for (float start : {0.f, 0.13f}) {
    // Each buzz lasts 0.1 s and the second starts at 0.13 s, leaving a 30 ms gap. They never
    // overlap, so samples are assigned instead of added.
    const auto from = static_cast<std::size_t>(start * kRate), n = static_cast<std::size_t>(0.1f * kRate);
    for (std::size_t i = 0; i < n && from + i < pcm.size(); ++i) {
      const float t = static_cast<float>(i) / kRate, ph = 150 * t;
      // A soft square: odd harmonics of a low tone.
      const float s = fastSin(ph) + 0.4f * fastSin(3 * ph) + 0.25f * fastSin(5 * ph);
      pcm[from + i] = s * std::min(1.f, t / 0.004f) * std::min(1.f, (0.1f - t) / 0.01f);
    }
  }
  softEdges(pcm);
  return finish(pcm, "se_stagerefused", "a low double buzz for a step that cannot be taken", 0.6f);
}

// A tone gliding from one pitch to another.
ClipRef glide(const std::string& name, const std::string& description, float seconds, float from, float to) {
  std::vector<float> pcm = silence(seconds);
  float phase = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    float u = static_cast<float>(i) / static_cast<float>(pcm.size());
    phase += (from + (to - from) * u) / kRate;
    float s = fastSin(phase) + 0.25f * fastSin(2 * phase);
    // The attack takes the first twentieth of the clip, 8 ms for a 0.16 s glide, and the linear
    // fall reaches silence at the end.
    pcm[i] = s * std::min(1.f, u * 20) * (1 - u);
  }
  softEdges(pcm);
  return finish(pcm, name, description, 0.6f);
}

}  // namespace

// The reference stays valid for the life of the process's statics: the set is held by pointer and
// no entry is removed. The style is ignored once a set is cached.
const EnemyVoices& enemyVoices(const std::string& setName, const VoiceStyle& style) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<EnemyVoices>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = cache[setName];
  if (!slot) {
    const Line shout{0.34f, 1.15f, 1.3f, 0.8f, kUh, kO, 0, 0, 0.05f};
    const Line scream{0.9f, 1.6f, 2.3f, 1.4f, kA, kUh, 0.02f, 0.03f, 0.25f};
    const Line attack{0.5f, 1.1f, 1.6f, 1.3f, kI, kA, 0.07f, 0.01f, 0.05f};
    std::uint32_t seed = seedOf(setName);
    auto make = [&](const Line& line, const char* what, std::uint32_t salt) {
      // The salt gives each line of a set its own noise, while the name's hash keeps sets apart.
      std::vector<float> pcm = voice(style, line, seed + salt);
      return finish(pcm, setName + "_" + what, setName + " " + what + " voice", 0.8f);
    };
    slot = std::make_unique<EnemyVoices>(
        EnemyVoices{make(shout, "shout", 1), make(scream, "scream", 2), make(attack, "attack", 3)});
  }
  return *slot;
}

ClipRef gong() { return once("se_gong", makeGong); }
ClipRef gameClear() { return once("se_gameclear", makeGameClear); }
ClipRef highScore1() { return once("se_highscore1", makeHighScore1); }
ClipRef highScore2() { return once("se_highscore2", makeHighScore2); }
ClipRef stageSelect() {
  return once("se_stageselect",
              [] { return glide("se_stageselect", "a blip for a stage step", 0.07f, 1250, 1650); });
}
ClipRef stageRefused() { return once("se_stagerefused", makeStageRefused); }
ClipRef impact(int strength) {
  // Clamping before the key is built makes strengths 4 and 7 share one clip.
  const int k = std::clamp(strength, 0, 4);
  return once("se_impact" + std::to_string(k), [k] { return makeImpact(k); });
}
ClipRef gameLost() { return once("se_gamelost", makeGameLost); }
ClipRef windowOpen() {
  return once("se_windowopen", [] { return glide("se_windowopen", "a window opening", 0.16f, 620, 1040); });
}
ClipRef windowClose() {
  return once("se_windowclose", [] { return glide("se_windowclose", "a window closing", 0.16f, 1040, 560); });
}

}  // namespace content::sounds
