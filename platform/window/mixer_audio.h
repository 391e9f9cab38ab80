// Sound through SDL2_mixer. Each audio source plays on a channel of its own (so stopping,
// looping, volume and "is it playing" are per source); one-shots take any free channel of the
// rest. Every call is also recorded as the headless backend records it, so the event log reads
// the same in the window.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio.h"
#include "platform/recording_audio.h"

struct Mix_Chunk;

namespace platform {

class EventLog;
class MixerDevice;

class MixerAudio : public AudioBackend {
 public:
  MixerAudio(MixerDevice& device, EventLog& events);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void play(const AudioSource& src, const ClipRef& clip, bool loop, float volume) override;
  void stop(const AudioSource& src) override;
  void playOneShot(const AudioSource& src, const ClipRef& clip, float volume) override;
  void setVolume(const AudioSource& src, float volume) override;
  bool isPlaying(const AudioSource& src) const override;
  void forget(const AudioSource& src) override;
  void advance(double dt) override;
  void playAside(const std::string& label, const ClipRef& clip, float volume) override;
  void stopAside() override;

  // The channel a source plays on, or -1 before it has played.
  int channelOf(const AudioSource& src) const;

 private:
  struct Chunk {
    ClipRef clip;  // held so the address that keys the cache stays this clip's
    std::vector<std::uint8_t> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  MixerDevice& device_;
  EventLog& events_;
  RecordingAudio record_;
  std::map<const AudioSource*, int> channels_;
  std::map<const AudioClip*, std::unique_ptr<Chunk>> chunks_;
  std::set<const AudioClip*> unplayable_;

  Mix_Chunk* chunkFor(const ClipRef& clip);
  int channelFor(const AudioSource& src);
  static int mixVolume(float v);
};

}  // namespace platform
