// A small scene that exercises every engine facility: a falling ball, a button that drops
// crates, a blinking lamp driven by a routine, hold hooks, and a sound. It lets the console
// and its tests run on their own.
#pragma once

#include "platform/behaviour.h"

namespace platform {
class Engine;
class Text;
class AudioSource;
}  // namespace platform

namespace content {

class DemoCounter : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(DemoCounter)
  int clicks = 0;
  int downs = 0;
  int ups = 0;
  int lampToggles = 0;
  int crates = 0;
  float blinkSeconds = 0.5f;
  platform::Text* counterText = nullptr;
  platform::GameObject* lamp = nullptr;
  platform::GameObject* holdPad = nullptr;

  void awake() override;
  void start() override;
  void onClick();
  void inspect(platform::Fields& f) const override;

 private:
  platform::AudioSource* audio_ = nullptr;
  platform::Routine blink();
};

class BallScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(BallScript)
  int hits = 0;
  std::string lastHit;
  void onCollisionEnter(const platform::Collision& c) override;
  void inspect(platform::Fields& f) const override;
};

void registerDemoScene(platform::Engine& engine);

}  // namespace content
