// endingScript: the ending roll of "endroll", "endroll2" and "endroll3", driven by one clock.
// The ending music starts when the roll's object is created; every ten seconds the view cuts to
// the next of seven cameras and stage sets and the confetti moves along; after seventy seconds
// the plane and the credits stand still and the music fades out. The scene waits there for its
// skip button.
#pragma once

#include <array>
#include <memory>

#include "platform/behaviour.h"

namespace platform {
class Animator;
class AudioSource;
struct AudioClip;
}  // namespace platform

namespace scenes {

class endingScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(endingScript)

  // The roll's clock bounds, in seconds: seven periods of ten, then the frozen end.
  static constexpr int kPeriods = 7;
  static constexpr float kPeriodSeconds = 10;
  static constexpr float kRollSeconds = 70;

  // Numbered families, indexed by their number 1..7; [0] is unused.
  using Sets = std::array<platform::GameObject*, kPeriods + 1>;

  std::shared_ptr<const platform::AudioClip> endingBGM;
  Sets camera{};
  Sets stage{};
  // All seven, or KamifubukiStage[6] left empty: then no confetti is ever switched.
  Sets KamifubukiStage{};
  platform::GameObject* planeObje = nullptr;
  platform::GameObject* textObje = nullptr;
  platform::Animator* planeAnimator = nullptr;
  platform::Animator* textAnimator = nullptr;
  bool skipFlag = false;
  float TimeCount = 0;
  double FadeOutSeconds = 10;

  void awake() override;   // set-up when the object is created
  void update() override;  // the per-frame step
  // Starts the music's fade-out; the roll itself goes on.
  void endrollSkip();

  void inspect(platform::Fields& f) const override;

 private:
  bool IsFadeOut = true;
  double FadeDeltaTime = 0;
  platform::AudioSource* audioSource = nullptr;

  void fadeStep(float dt);
  // Shows period k (2..7): its camera and stage in place of the previous ones, and the confetti
  // moved along.
  void applyPeriod(int k);
};

}  // namespace scenes
