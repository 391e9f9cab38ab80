// What the screen shows around a judged tap: the target's face (bullseye, dials, numerals and
// ring) gives way to the knock-out as soon as the tap is judged and stays away over the result
// and loss screens, coming back for the next attempt; the hit spikes flash for a moment only.
// It also sounds the punch landing, heavier for better grades, and a falling phrase when a
// game is lost. It only shows and hides objects of its own (the face and the bursts); the
// controller's objects keep the states the game gives them.
#pragma once

#include <array>

#include "platform/audio.h"
#include "platform/behaviour.h"

namespace game {
class GameScript;
}
namespace platform {
class Image;
}

namespace content {

class JudgedTapView : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(JudgedTapView)

  // How long the flash and spikes of a hit stay, in unscaled seconds (slow motion or not).
  static constexpr float kBurstSeconds = 0.15f;

  game::GameScript* game = nullptr;
  platform::GameObject* face = nullptr;  // the target's pictures, a child of the target
  // The dark disc behind the count, shown while a numeral or the miss mark is.
  platform::GameObject* backing = nullptr;
  std::array<platform::Image*, 5> marks{};
  std::array<platform::GameObject*, 5> bursts{};  // each hit effect's flash and spikes
  platform::AudioSource* audio = nullptr;
  std::array<platform::ClipRef, 5> impacts;  // by the hit effect's strength, 0 .. 4
  platform::ClipRef lost;

  void update() override;
  void inspect(platform::Fields& f) const override;

 private:
  bool judged_ = false, tapped_ = false, defeated_ = false;
  double judgedAt_ = 0;
};

}  // namespace content
