// Animation controllers and particle effects. An animator drives a procedural pose each frame
// while enabled, at its playback speed; a particle effect plays, stops or pauses its emission.
#pragma once

#include <functional>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class Animator : public Component {
 public:
  BRAKKON_COMPONENT(Animator)
  float speed = 1;
  double time = 0;  // seconds of animation played
  // Poses the object's hierarchy for an animation time; runs after physics each frame.
  std::function<void(GameObject&, double)> pose;
  void advance(float dt);
  void inspect(Fields& f) const override;
};

class ParticleEffect : public Component {
 public:
  BRAKKON_COMPONENT(ParticleSystem)
  enum class State { Stopped, Playing, Paused };

  void play() { state_ = State::Playing; }
  // Stops emitting and clears what was emitted.
  void stop() {
    state_ = State::Stopped;
    time_ = 0;
  }
  void pause() {
    if (state_ == State::Playing) state_ = State::Paused;
  }
  State state() const { return state_; }
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  double time() const { return time_; }
  void advance(float dt) {
    if (state_ == State::Playing) time_ += dt;
  }

  // How it looks, for the renderer.
  Color startColor{1, 0.2f, 0.2f, 1};
  float rate = 60;        // particles per second
  float lifetime = 0.8f;  // seconds
  float speedMin = 1, speedMax = 3;
  float size = 0.06f;
  bool loop = true;
  float duration = 1;  // seconds of emission for a non-looping effect

  void inspect(Fields& f) const override;

 private:
  State state_ = State::Stopped;
  double time_ = 0;
};

}  // namespace platform
