// Sound: clips as PCM buffers, audio sources on scene objects, and the backend that plays them
// (speakers in the window, a recorder headless).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

struct AudioClip {
  std::string name;
  std::string description;  // what the clip is, for logs
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
  double length() const {
    return sampleRate > 0 && channels > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0;
  }
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioSource;

// What a sound output must provide. Sources are identified by their address, valid while they
// live; `forget` is called when one is destroyed.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(const AudioSource& src, const ClipRef& clip, bool loop, float volume) = 0;
  virtual void stop(const AudioSource& src) = 0;
  virtual void playOneShot(const AudioSource& src, const ClipRef& clip, float volume) = 0;
  virtual void setVolume(const AudioSource& src, float volume) = 0;
  virtual bool isPlaying(const AudioSource& src) const = 0;
  virtual void forget(const AudioSource& src) = 0;
  // Advances the backend's clock (unscaled seconds).
  virtual void advance(double dt) = 0;
  // A sound of the engine's own on no source (the house video's soundtrack), named `label` in
  // the event log; one at a time, a second one cuts the first.
  virtual void playAside(const std::string& label, const ClipRef& clip, float volume) = 0;
  virtual void stopAside() = 0;
};

class AudioSource : public Component {
 public:
  BRAKKON_COMPONENT(AudioSource)
  ~AudioSource() override;

  ClipRef clip;
  // Makes the clip when the source first plays without one: for clips too costly to make before
  // anyone hears them (a scene holds twelve music tracks and plays one).
  std::function<ClipRef()> load;
  bool loop = false;
  bool playOnAwake = false;

  // Plays `clip` from its start; a sound still playing on this source is cut.
  void play();
  void stop();
  void playOneShot(const ClipRef& c, float volumeScale = 1);
  bool isPlaying() const;
  float volume() const { return volume_; }
  void setVolume(float v);

  void inspect(Fields& f) const override;

 private:
  float volume_ = 1;
};

}  // namespace platform
