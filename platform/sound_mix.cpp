/*
 * Mixes playing clips into one interleaved output. Starting a clip puts a voice in a map keyed by
 * id; rendering walks that map for every frame, adds one interpolated frame per voice, then
 * applies the master gain and the limiter. A voice without a loop is erased when its clip runs
 * out. Voice positions and the limiter's gain carry over between render calls, so consecutive
 * blocks join up.
 */
#include "platform/sound_mix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace platform {

// The release is a share per frame: at 48000 Hz it is 1 - exp(-1/7200), about 0.00014 of the way
// back to 1, which covers some 63% of the way in kReleaseSeconds.
SoundMix::SoundMix(int rate, int channels)
    : rate_(std::max(1, rate)),
      channels_(std::clamp(channels, 1, 8)),
      release_(static_cast<float>(1 - std::exp(-1.0 / (kReleaseSeconds * std::max(1, rate))))) {}

std::string SoundMix::unplayable(const ClipRef& clip) {
  if (!clip) return "no clip";
  if (clip->channels < 1 || clip->channels > 8 || clip->sampleRate < 1000 || clip->sampleRate > 384000)
    return std::to_string(clip->channels) + " channels at " + std::to_string(clip->sampleRate) + " Hz";
  // At least one whole frame is needed: addFrame wraps a loop by the frame count, which must not
  // be zero.
  if (clip->samples.size() < static_cast<std::size_t>(clip->channels)) return "no samples";
  return {};
}

std::string SoundMix::start(int id, const ClipRef& clip, float volume, bool loop) {
  // Erased before the check, so an unplayable clip still silences the voice, and before makeRoom,
  // so a restarted voice frees its own place first.
  voices_.erase(id);
  std::string why = unplayable(clip);
  if (!why.empty()) return why;
  makeRoom();
  Voice v;
  v.clip = clip;
  v.step = static_cast<double>(clip->sampleRate) / rate_;
  v.volume = std::clamp(volume, 0.f, 1.f);
  v.loop = loop;
  v.started = ++starts_;
  voices_[id] = std::move(v);
  return {};
}

std::optional<int> SoundMix::startOneShot(const ClipRef& clip, float volume, std::string& why) {
  int id = nextOneShot_;
  nextOneShot_ = nextOneShot_ == std::numeric_limits<int>::min() ? -1 : nextOneShot_ - 1;
  why = start(id, clip, volume, false);
  if (!why.empty()) return std::nullopt;
  return id;
}

void SoundMix::makeRoom() {
  if (voices_.size() < kMaxVoices) return;
  // Only one-shots give way: a source's own voice (the music) is never cut for a blip.
  auto oldest = voices_.end();
  // The map is sorted by id, so the walk ends at the first id of 0 or more. If it finds no
  // one-shot, nothing is cut and the count can pass kMaxVoices.
  for (auto it = voices_.begin(); it != voices_.end() && it->first < 0; ++it)
    if (oldest == voices_.end() || it->second.started < oldest->second.started) oldest = it;
  if (oldest != voices_.end()) voices_.erase(oldest);
}

void SoundMix::stop(int id) { voices_.erase(id); }

void SoundMix::setVolume(int id, float volume) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = std::clamp(volume, 0.f, 1.f);
}

bool SoundMix::playing(int id) const { return voices_.count(id) != 0; }

bool SoundMix::addFrame(Voice& v, float* frame) const {
  const AudioClip& c = *v.clip;
  const auto frames = c.samples.size() / static_cast<std::size_t>(c.channels);
  if (v.position >= static_cast<double>(frames)) {
    if (!v.loop) return false;
    // Keeps the fraction past the end: in a clip of 100 frames, position 100.4 resumes at 0.4.
    v.position = std::fmod(v.position, static_cast<double>(frames));
  }
  const auto i = static_cast<std::size_t>(v.position);
  std::size_t next = i + 1;
  if (next >= frames) next = v.loop ? 0 : i;
  const auto t = static_cast<float>(v.position - static_cast<double>(i));
  const float scale = v.volume / 32768.f;
  for (int ch = 0; ch < channels_; ++ch) {
    const auto k = static_cast<std::size_t>(ch % c.channels);
    const float a = c.samples[i * static_cast<std::size_t>(c.channels) + k];
    const float b = c.samples[next * static_cast<std::size_t>(c.channels) + k];
    frame[ch] += (a + (b - a) * t) * scale;
  }
  v.position += v.step;
  return true;
}

void SoundMix::render(float* out, std::size_t frames) {
  const auto n = static_cast<std::size_t>(channels_);
  for (std::size_t f = 0; f < frames; ++f) {
    float* frame = out + f * n;
    std::fill(frame, frame + n, 0.f);
    for (auto it = voices_.begin(); it != voices_.end();)
      it = addFrame(it->second, frame) ? std::next(it) : voices_.erase(it);
    float peak = 0;
    for (std::size_t ch = 0; ch < n; ++ch) {
      frame[ch] *= kMasterGain;
      peak = std::max(peak, std::fabs(frame[ch]));
    }
    // Down at once when a sample would pass the ceiling, back up slowly: the gain never lets
    // a sample through above it, and never jumps up mid-sound.
    const float needed = peak > kCeiling ? kCeiling / peak : 1.f;
    // Two full-scale clips in step peak at 1.4, so the gain falls to 0.9 / 1.4, about 0.64, within
    // that same frame.
    gain_ = std::min(gain_ + (1 - gain_) * release_, needed);
    for (std::size_t ch = 0; ch < n; ++ch) frame[ch] = std::clamp(frame[ch] * gain_, -kCeiling, kCeiling);
  }
}

void SoundMix::render(std::int16_t* out, std::size_t frames) {
  const auto n = static_cast<std::size_t>(channels_);
  scratch_.resize(frames * n);
  render(scratch_.data(), frames);
  // The ceiling of 0.9 gives at most 29490, so the cast cannot overflow.
  for (std::size_t i = 0; i < frames * n; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(scratch_[i] * 32767.f));
}

}  // namespace platform
