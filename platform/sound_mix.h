// The sum of every sound playing at once. Voices add up in floating point under a master gain
// that leaves room for a few loud sounds together, and a peak limiter brings any louder moment
// under the ceiling by turning the whole mix down for a while, so the output never clips: a
// punch, a voice and the gong over the music come out clean instead of squared off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

class SoundMix {
 public:
  // How loud the sum is before limiting; one full-scale clip alone stays under the ceiling.
  static constexpr float kMasterGain = 0.7f;
  // The loudest sample the mix gives out, a little under full scale.
  static constexpr float kCeiling = 0.9f;
  // How long the limiter takes to come back up after a loud moment.
  static constexpr double kReleaseSeconds = 0.15;
  // One-shots beyond this many at once cut the oldest, so a storm of taps cannot swamp the mix.
  static constexpr std::size_t kMaxVoices = 64;

  SoundMix(int rate, int channels);

  int rate() const { return rate_; }
  int channels() const { return channels_; }

  // Plays `clip` from its start on voice `id` (0 or more), cutting what that voice played. A clip that
  // cannot be played (no samples, an impossible format) leaves the voice silent and returns a
  // reason for the log; an empty string when it plays.
  std::string start(int id, const ClipRef& clip, float volume, bool loop);
  // A voice of its own that ends with its clip; the id it got, or nothing when it cannot play.
  std::optional<int> startOneShot(const ClipRef& clip, float volume, std::string& why);
  void stop(int id);
  void setVolume(int id, float volume);
  bool playing(int id) const;
  std::size_t voices() const { return voices_.size(); }

  // Writes the next `frames` frames, interleaved, each sample within +-kCeiling.
  void render(float* out, std::size_t frames);
  void render(std::int16_t* out, std::size_t frames);

  // The limiter's gain now (1 when nothing is loud).
  float limiterGain() const { return gain_; }

 private:
  struct Voice {
    ClipRef clip;
    double position = 0;  // in the clip's frames
    double step = 1;      // clip frames per output frame
    float volume = 1;
    bool loop = false;
    std::uint64_t started = 0;
  };
  int rate_, channels_;
  float release_;
  float gain_ = 1;
  int nextOneShot_ = -1;  // one-shots take negative ids, out of the callers' way
  std::uint64_t starts_ = 0;
  std::map<int, Voice> voices_;
  std::vector<float> scratch_;

  static std::string unplayable(const ClipRef& clip);
  void makeRoom();
  // Adds voice `v` at `volume` into one output frame; false once it has ended.
  bool addFrame(Voice& v, float* frame) const;
};

}  // namespace platform
