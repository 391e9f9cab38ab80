/*
 * Runs a timed roll that steps through numbered cameras and stages to music, then halts the
 * animations. awake starts the music and the clock; update advances the clock, fades the music
 * once the time is up or a skip was asked for, and has applyPeriod switch the objects.
 */
#include "scenes/ending_script.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/game_time.h"

namespace scenes {

namespace {
void setShown(platform::GameObject* go, bool shown) {
  if (go) go->setActive(shown);
}
}  // namespace

void endingScript::awake() {
  planeAnimator = planeObje ? planeObje->getComponent<platform::Animator>() : nullptr;
  textAnimator = textObje ? textObje->getComponent<platform::Animator>() : nullptr;
  if (!planeAnimator || !textAnimator)
    engine().log("the ending roll lacks the plane's or the credits' animation");
  audioSource = gameObject().getComponent<platform::AudioSource>();
  if (audioSource) {
    // Played once on the source itself, so that the source's volume carries the fade-out.
    audioSource->clip = endingBGM;
    audioSource->loop = false;
    audioSource->play();
  } else {
    engine().log("the ending roll has no audio source for its music");
  }
  TimeCount = 0;
}

void endingScript::endrollSkip() { skipFlag = true; }

void endingScript::fadeStep(float dt) {
  FadeDeltaTime += static_cast<double>(dt);
  // A fade of no length is over at once, silent, rather than a division by zero.
  if (FadeDeltaTime > FadeOutSeconds || FadeOutSeconds <= 0) {
    // Holding the elapsed time at the full length makes the volume below end at exactly 0;
    // clearing IsFadeOut then keeps update from fading again.
    FadeDeltaTime = FadeOutSeconds > 0 ? FadeOutSeconds : 0;
    IsFadeOut = false;
  }
  const double volume = FadeOutSeconds > 0 ? 1.0 - FadeDeltaTime / FadeOutSeconds : 0.0;
  if (audioSource) audioSource->setVolume(static_cast<float>(volume));
}

void endingScript::update() {
  const float dt = engine().time().deltaTime();
  TimeCount += dt;
  // A skip only starts the fade early; the clock and the periods run on as before.
  if ((TimeCount > kRollSeconds || skipFlag) && IsFadeOut) fadeStep(dt);
  if (TimeCount > kRollSeconds) {
    if (planeAnimator) planeAnimator->speed = 0;
    if (textAnimator) textAnimator->speed = 0;
    return;
  }
  // Tested from the last period down, so the first match is the latest one begun. During period 1
  // nothing matches and the objects stay as they were.
  for (int k = kPeriods; k >= 2; --k) {
    if (TimeCount > kPeriodSeconds * static_cast<float>(k - 1)) {
      // Runs on every frame of the period, so applyPeriod may only set states that bear repeating.
      applyPeriod(k);
      return;
    }
  }
}

void endingScript::applyPeriod(int k) {
  const auto now = static_cast<std::size_t>(k), before = now - 1;
  setShown(camera[now], true);
  setShown(camera[before], false);
  setShown(stage[now], true);
  setShown(stage[before], false);
  if (!KamifubukiStage[6]) return;
  setShown(KamifubukiStage[before], false);
  // Switched on one period ahead: k = 2 turns entry 1 off and entry 3 on. The last period has no
  // following entry, hence the test.
  if (k < kPeriods) setShown(KamifubukiStage[now + 1], true);
}

void endingScript::inspect(platform::Fields& f) const {
  f.add("endingBGM", endingBGM);
  f.add("camera", camera);
  f.add("stage", stage);
  f.add("KamifubukiStage", KamifubukiStage);
  f.add("planeObje", planeObje);
  f.add("textObje", textObje);
  f.add("skipFlag", skipFlag);
  f.add("TimeCount", TimeCount);
  f.add("FadeOutSeconds", FadeOutSeconds);
  f.add("IsFadeOut", IsFadeOut);
  f.add("FadeDeltaTime", FadeDeltaTime);
  f.add("volume", audioSource ? audioSource->volume() : 0.f);
}

}  // namespace scenes
