// Sound played through our own mix (see SoundMix): each audio source on a voice of its own, so
// stopping, looping, volume and "is it playing" are per source; one-shots on voices of their
// own that end with their clips. Every call is recorded as the headless backend records it, so
// the event log reads the same wherever the sound goes. The sound device pulls samples with
// `render` from its own thread; everything else runs on the main thread.
#pragma once

#include <map>
#include <mutex>

#include "platform/audio.h"
#include "platform/recording_audio.h"
#include "platform/sound_mix.h"

namespace platform {

class EventLog;

class MixedAudio : public AudioBackend {
 public:
  MixedAudio(int rate, int channels, EventLog& events);

  void play(const AudioSource& src, const ClipRef& clip, bool loop, float volume) override;
  void stop(const AudioSource& src) override;
  void playOneShot(const AudioSource& src, const ClipRef& clip, float volume) override;
  void setVolume(const AudioSource& src, float volume) override;
  bool isPlaying(const AudioSource& src) const override;
  void forget(const AudioSource& src) override;
  void advance(double dt) override;
  void playAside(const std::string& label, const ClipRef& clip, float volume) override;
  void stopAside() override;

  // The next `frames` interleaved frames of the mix; safe from the sound device's thread.
  void render(std::int16_t* out, std::size_t frames);
  void render(float* out, std::size_t frames);
  int rate() const { return mix_.rate(); }
  int channels() const { return mix_.channels(); }

 private:
  static constexpr int kAsideVoice = 0;
  EventLog& events_;
  RecordingAudio record_;
  mutable std::mutex lock_;
  SoundMix mix_;
  std::map<const AudioSource*, int> voices_;
  int nextVoice_ = 1;

  int voiceOf(const AudioSource& src);
  void logUnplayable(const ClipRef& clip, const std::string& why);
  std::map<const AudioClip*, ClipRef> unplayable_;  // each damaged clip is logged once
};

}  // namespace platform
