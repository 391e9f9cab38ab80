/*
 * Playback calls go first to the recording backend and then, under `lock_`, to the mix that
 * `render` reads from the sound device's thread. A source gets its voice number at its first
 * `play`, and later calls find the voice through `voices_`. When the mix gives a reason for not
 * playing a clip, that text is carried out of the locked block and logged there.
 */
#include "platform/mixed_audio.h"

#include "platform/event_log.h"

namespace platform {

MixedAudio::MixedAudio(int rate, int channels, EventLog& events)
    : events_(events), record_(events), mix_(rate, channels) {}

// Call with `lock_` held. Numbers rise from 1 and are not reused, so a forgotten source that plays
// again gets a new voice.
int MixedAudio::voiceOf(const AudioSource& src) {
  if (auto it = voices_.find(&src); it != voices_.end()) return it->second;
  return voices_[&src] = nextVoice_++;
}

// Runs after `lock_` is released, so a slow echo does not keep the sound thread waiting.
void MixedAudio::logUnplayable(const ClipRef& clip, const std::string& why) {
  if (why.empty() || !clip || unplayable_.count(clip.get())) return;
  unplayable_.emplace(clip.get(), clip);  // held so the address stays this clip's
  events_.log("sound: clip \"" + clip->name + "\" cannot be played (" + why + ")");
}

void MixedAudio::play(const AudioSource& src, const ClipRef& clip, bool loop, float volume) {
  record_.play(src, clip, loop, volume);
  std::string why;
  {
    std::lock_guard<std::mutex> hold(lock_);
    why = mix_.start(voiceOf(src), clip, volume, loop);
  }
  logUnplayable(clip, why);
}

void MixedAudio::stop(const AudioSource& src) {
  record_.stop(src);
  std::lock_guard<std::mutex> hold(lock_);
  // A source that never played has no voice, and none is made for it here.
  if (auto it = voices_.find(&src); it != voices_.end()) mix_.stop(it->second);
}

void MixedAudio::playOneShot(const AudioSource& src, const ClipRef& clip, float volume) {
  record_.playOneShot(src, clip, volume);
  std::string why;
  {
    std::lock_guard<std::mutex> hold(lock_);
    mix_.startOneShot(clip, volume, why);
  }
  logUnplayable(clip, why);
}

void MixedAudio::setVolume(const AudioSource& src, float volume) {
  record_.setVolume(src, volume);
  std::lock_guard<std::mutex> hold(lock_);
  if (auto it = voices_.find(&src); it != voices_.end()) mix_.setVolume(it->second, volume);
}

bool MixedAudio::isPlaying(const AudioSource& src) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = voices_.find(&src);
  return it != voices_.end() && mix_.playing(it->second);
}

void MixedAudio::forget(const AudioSource& src) {
  record_.forget(src);
  // A source that is gone falls silent, as it would with its object.
  std::lock_guard<std::mutex> hold(lock_);
  if (auto it = voices_.find(&src); it != voices_.end()) {
    mix_.stop(it->second);
    // Voices are keyed by address: a new source at the same address must not inherit this one.
    voices_.erase(it);
  }
}

// Only the record needs the frame time; the mix is drawn from by `render`.
void MixedAudio::advance(double dt) { record_.advance(dt); }

void MixedAudio::playAside(const std::string& label, const ClipRef& clip, float volume) {
  record_.playAside(label, clip, volume);
  std::string why;
  {
    std::lock_guard<std::mutex> hold(lock_);
    why = mix_.start(kAsideVoice, clip, volume, false);
  }
  logUnplayable(clip, why);
}

void MixedAudio::stopAside() {
  record_.stopAside();
  std::lock_guard<std::mutex> hold(lock_);
  mix_.stop(kAsideVoice);
}

void MixedAudio::render(std::int16_t* out, std::size_t frames) {
  std::lock_guard<std::mutex> hold(lock_);
  mix_.render(out, frames);
}

void MixedAudio::render(float* out, std::size_t frames) {
  std::lock_guard<std::mutex> hold(lock_);
  mix_.render(out, frames);
}

}  // namespace platform
