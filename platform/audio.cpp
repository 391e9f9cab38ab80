/*
 * Forwards playback calls to the engine's audio backend, while the source itself keeps its clip,
 * loop flag and volume.
 */
#include "platform/audio.h"

#include "platform/engine.h"
#include "platform/fields.h"

namespace platform {

AudioSource::~AudioSource() { engine().audio().forget(*this); }

void AudioSource::play() {
  // The loaded clip is kept, so later plays skip load.
  if (!clip && load) clip = load();
  engine().audio().play(*this, clip, loop, volume_);
}

void AudioSource::stop() { engine().audio().stop(*this); }

void AudioSource::playOneShot(const ClipRef& c, float volumeScale) {
  // Volume 0.5 with scale 0.5 plays at 0.25; the product is not clamped.
  if (c) engine().audio().playOneShot(*this, c, volume_ * volumeScale);
}

bool AudioSource::isPlaying() const { return engine().audio().isPlaying(*this); }

void AudioSource::setVolume(float v) {
  volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
  engine().audio().setVolume(*this, volume_);
}

void AudioSource::inspect(Fields& f) const {
  f.add("clip", clip);
  f.add("isPlaying", isPlaying());
  f.add("volume", volume_);
  f.add("loop", loop);
}

}  // namespace platform
