// The headless sound output: plays nothing, records every call as an event, and keeps each
// source's playing state on its own clock so that `isPlaying` answers as speakers would.
#pragma once

#include <map>

#include "platform/audio.h"

namespace platform {

class EventLog;

class RecordingAudio : public AudioBackend {
 public:
  explicit RecordingAudio(EventLog& events) : events_(events) {}
  void play(const AudioSource& src, const ClipRef& clip, bool loop, float volume) override;
  void stop(const AudioSource& src) override;
  void playOneShot(const AudioSource& src, const ClipRef& clip, float volume) override;
  void setVolume(const AudioSource& src, float volume) override;
  bool isPlaying(const AudioSource& src) const override;
  void forget(const AudioSource& src) override;
  void advance(double dt) override;
  void playAside(const std::string& label, const ClipRef& clip, float volume) override;
  void stopAside() override;

 private:
  struct Playing {
    double endsAt = 0;  // clock time; infinite for a loop
    float volume = 1;
  };
  EventLog& events_;
  double clock_ = 0;
  std::map<const AudioSource*, Playing> playing_;
  std::string asideLabel_;
  ClipRef aside_;

  void record(const char* what, const AudioSource& src, const ClipRef& clip, float volume);
  void record(const char* what, const std::string& source, const ClipRef& clip, float volume);
};

}  // namespace platform
