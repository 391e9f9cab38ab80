/*
 * Turns playback calls into "sound" events and tracks when each source's clip would end. Play and
 * stop edit the table of playing sources, and isPlaying compares the stored end with a clock that
 * only advance moves. A clip played aside has a label instead of a source and stays out of that
 * table.
 */
#include "platform/recording_audio.h"

#include <limits>

#include "platform/event_log.h"
#include "platform/game_object.h"

namespace platform {

void RecordingAudio::record(const char* what, const AudioSource& src, const ClipRef& clip, float volume) {
  record(what, src.gameObject().path(), clip, volume);
}

void RecordingAudio::record(const char* what, const std::string& source, const ClipRef& clip, float volume) {
  Json f = Json::object();
  f.set("action", what);
  f.set("source", source);
  f.set("clip", clip ? clip->name : std::string());
  f.set("volume", volume);
  events_.record("sound", std::move(f));
}

void RecordingAudio::play(const AudioSource& src, const ClipRef& clip, bool loop, float volume) {
  record("play", src, clip, volume);
  // Playing no clip is still recorded, but it ends whatever the source was playing.
  if (!clip) {
    playing_.erase(&src);
    return;
  }
  // At clock 10 a 2.5 s clip ends at 12.5, and from exactly 12.5 on isPlaying answers false.
  double ends = loop ? std::numeric_limits<double>::infinity() : clock_ + clip->length();
  playing_[&src] = {ends, volume};
}

void RecordingAudio::stop(const AudioSource& src) {
  record("stop", src, src.clip, src.volume());
  playing_.erase(&src);
}

void RecordingAudio::playOneShot(const AudioSource& src, const ClipRef& clip, float volume) {
  record("oneShot", src, clip, volume);
}

void RecordingAudio::setVolume(const AudioSource& src, float volume) {
  if (auto it = playing_.find(&src); it != playing_.end()) it->second.volume = volume;
}

bool RecordingAudio::isPlaying(const AudioSource& src) const {
  auto it = playing_.find(&src);
  return it != playing_.end() && clock_ < it->second.endsAt;
}

// Entries are keyed by address, so one left behind could pass to a new source at the same address.
void RecordingAudio::forget(const AudioSource& src) { playing_.erase(&src); }

void RecordingAudio::advance(double dt) { clock_ += dt; }

void RecordingAudio::playAside(const std::string& label, const ClipRef& clip, float volume) {
  record("play", label, clip, volume);
  asideLabel_ = label;
  aside_ = clip;
}

void RecordingAudio::stopAside() {
  if (!aside_) return;
  record("stop", asideLabel_, aside_, 1);
  aside_ = nullptr;
}

}  // namespace platform
