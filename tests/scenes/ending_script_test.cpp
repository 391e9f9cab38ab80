// The ending roll's clock: the period table with its strict bounds, the freeze after seventy
// seconds, the music fade with its clamp, the skip flag, and the scene without switching
// confetti.
#include "scenes/ending_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "scenes/endroll_skip_script.h"
#include "support/engine_fixture.h"

namespace {

using platform::GameObject;
using platform::Scene;
using scenes::endingScript;

class EndingRollTest : public enginetest::EngineTest {
 protected:
  // These three pointers are filled by build() and are null until then, so every test calls it
  // first.
  endingScript* roll = nullptr;
  platform::Animator* plane = nullptr;
  platform::Animator* text = nullptr;

  // Seven cameras and stages with the first of each shown; confetti 1 and 2 on, the rest off;
  // confetti 6 left out when `withConfetti6` is false.
  void build(bool withConfetti6 = true) {
    loadNew("Roll", [&, withConfetti6](Scene& s) {
      auto* r = s.createObject("endingManager")->addComponent<endingScript>();
      s.findAny("endingManager")->addComponent<platform::AudioSource>();
      auto clip = std::make_shared<platform::AudioClip>();
      clip->name = "endingBGM";
      clip->samples.assign(44100 * 90, 0);
      r->endingBGM = clip;
      // Slots are numbered from 1 as in the object names; slot 0 is not used here.
      for (int k = 1; k <= 7; ++k) {
        const auto i = static_cast<std::size_t>(k);
        r->camera[i] = s.createObject("camera" + std::to_string(k));
        r->stage[i] = s.createObject("stage" + std::to_string(k));
        r->camera[i]->setActive(k == 1);
        r->stage[i]->setActive(k == 1);
        // The slot stays null, which shown() prints as '-' to tell a missing object from one
        // switched off.
        if (k == 6 && !withConfetti6) continue;
        r->KamifubukiStage[i] = s.createObject("KamifubukiStage" + std::to_string(k));
        r->KamifubukiStage[i]->setActive(k <= 2);
      }
      r->planeObje = s.createObject("planeObje");
      r->planeObje->addComponent<platform::Animator>();
      r->textObje = s.createObject("textObje");
      r->textObje->addComponent<platform::Animator>();
    });
    roll = scene().findAny("endingManager")->getComponent<endingScript>();
    plane = roll->planeObje->getComponent<platform::Animator>();
    text = roll->textObje->getComponent<platform::Animator>();
  }
  // One frame with that frame time, after the clock was set to `at`.
  void frameAt(float at, double dt) {
    roll->TimeCount = at;
    engine.frame(dt);
  }
  // One character per slot from 1 to 7: x for on, a dot for off, a dash for none. It reads each
  // object's own flag, not that of its parents.
  std::string shown(const endingScript::Sets& family) const {
    std::string s;
    for (int k = 1; k <= 7; ++k) {
      GameObject* go = family[static_cast<std::size_t>(k)];
      s += !go ? '-' : (go->activeSelf() ? 'x' : '.');
    }
    return s;
  }
  float volume() const { return roll->gameObject().getComponent<platform::AudioSource>()->volume(); }
  // Reads the script's internal state through inspect(). The lookup is not checked, so the name
  // must be a field that inspect() reports.
  std::string field(const char* name) const {
    platform::Fields f;
    roll->inspect(f);
    return f.json().find(name)->scalarText();
  }
  double fadeTime() const { return std::stod(field("FadeDeltaTime")); }
  bool fading() const { return field("IsFadeOut") == "true"; }
};

TEST_F(EndingRollTest, TheMusicPlaysOnceFromTheStartAtFullVolume) {
  build();
  auto plays = eventsOf("sound");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].find("clip")->scalarText(), "endingBGM");
  EXPECT_EQ(plays[0].find("action")->scalarText(), "play");
  EXPECT_FALSE(roll->gameObject().getComponent<platform::AudioSource>()->loop);
  EXPECT_EQ(roll->planeAnimator, plane);
  EXPECT_EQ(roll->textAnimator, text);
}

TEST_F(EndingRollTest, EachPeriodShowsItsCameraStageAndConfettiFromJustAboveItsBound) {
  struct Case {
    float at;
    const char* cameras;  // after one frame at `at` (frame time 0), the periods walked in order
    const char* confetti;
  };
  // The nearest floats above the bounds, to show that a period begins at the first representable
  // value past 10 or 60.
  const float above10 = std::nextafter(10.f, 11.f), above60 = std::nextafter(60.f, 61.f);
  const Case cases[] = {
      {5, "x......", "xx....."},       {10, "x......", "xx....."},  // strict: 10.0 changes nothing yet
      {above10, ".x.....", ".xx...."}, {20, ".x.....", ".xx...."}, {25, "..x....", "..xx..."},
      {35, "...x...", "...xx.."},      {45, "....x..", "....xx."}, {55, ".....x.", ".....xx"},
      {above60, "......x", "......x"}, {70, "......x", "......x"},  // 70.0 still applies the last period
  };
  build();
  // All cases run on one scene in rising order, because the confetti seen in one period depends on
  // what the earlier ones switched. Reordering the table would change the results.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    frameAt(c.at, 0);
    EXPECT_EQ(shown(roll->camera), c.cameras);
    EXPECT_EQ(shown(roll->stage), c.cameras);
    // Walking the periods in order leaves exactly the confetti the schedule names.
    EXPECT_EQ(shown(roll->KamifubukiStage), c.confetti);
    EXPECT_EQ(volume(), 1.f) << "no fade before seventy seconds without the skip flag";
    EXPECT_EQ(plane->speed, 1.f);
  }
}

TEST_F(EndingRollTest, TheFirstFrameAboveSeventyFreezesBothAnimationsAndStartsTheFade) {
  build();
  frameAt(70, 0);
  // Exactly 70 is still within the roll, so the fade has not begun.
  EXPECT_EQ(fadeTime(), 0);
  frameAt(70, 0.25);
  EXPECT_EQ(plane->speed, 0.f);
  EXPECT_EQ(text->speed, 0.f);
  EXPECT_EQ(fadeTime(), 0.25);
  // The fade lasts ten seconds and this frame already counts: 1 - 0.25 / 10 = 0.975.
  EXPECT_FLOAT_EQ(volume(), 0.975f);
  EXPECT_TRUE(roll->camera[7]->activeSelf()) << "the last view stays";
  EXPECT_TRUE(roll->stage[7]->activeSelf());
}

TEST_F(EndingRollTest, AFrameThatCarriesTheFadePastItsEndClampsItToSilence) {
  build();
  frameAt(70, 0);
  for (int i = 0; i < 39; ++i) engine.frame(0.25);  // 9.75 s of fade
  EXPECT_EQ(fadeTime(), 9.75);
  EXPECT_TRUE(fading());
  // 9.75 + 0.333 passes 10, so without the clamp the volume would come out slightly negative.
  engine.frame(1.0 / 3);
  EXPECT_EQ(fadeTime(), 10.0);
  EXPECT_FALSE(fading());
  EXPECT_EQ(volume(), 0.f) << "exactly silent, not a hair above or below";
  engine.frame(0.25);
  EXPECT_EQ(fadeTime(), 10.0) << "the fade ran on after its end";
  EXPECT_EQ(volume(), 0.f);
}

TEST_F(EndingRollTest, TheSkipFlagAt25FadesToSilenceBy35WhileTheViewsGoOnTo70) {
  build();
  frameAt(25, 0);
  roll->endrollSkip();
  // Steps of 0.25 are exact in binary, so the sums allow exact comparison: 40 * 0.25 = 10 seconds
  // takes the clock from 25 to 35 and the fade to its full length.
  for (int i = 0; i < 40; ++i) engine.frame(0.25);  // to 35 s
  EXPECT_EQ(roll->TimeCount, 35.f);
  EXPECT_EQ(volume(), 0.f);
  EXPECT_TRUE(roll->camera[4]->activeSelf());
  EXPECT_FALSE(roll->camera[3]->activeSelf());
  EXPECT_EQ(plane->speed, 1.f) << "the skip flag does not end the roll";
  // The fade's flag is checked only after this extra frame, which puts the clock at 35.25.
  engine.frame(0.25);
  EXPECT_FALSE(fading());
  // 35.25 + 139 * 0.25 = 70 exactly, the last moment at which the animations still run.
  for (int i = 0; i < 139; ++i) engine.frame(0.25);  // to 70 s
  EXPECT_EQ(roll->TimeCount, 70.f);
  EXPECT_TRUE(roll->camera[7]->activeSelf());
  EXPECT_FALSE(roll->camera[6]->activeSelf());
  EXPECT_EQ(plane->speed, 1.f);
  // At 70.25 the roll ends and the animations freeze, and the volume must stay silent although
  // this is where an unskipped roll would start its fade.
  engine.frame(0.25);
  EXPECT_EQ(plane->speed, 0.f);
  EXPECT_EQ(volume(), 0.f);
}

TEST_F(EndingRollTest, WithoutTheSixthConfettiNoConfettiIsEverSwitched) {
  build(false);
  // One time inside each period from the second to the seventh, so every switch that could touch
  // the confetti gets its chance.
  for (float at : {15.f, 25.f, 35.f, 45.f, 55.f, 65.f}) {
    SCOPED_TRACE(at);
    frameAt(at, 0);
    // Confetti 1 and 2 stay on as built: the missing sixth turns off switching for the whole
    // family, not just for its own slot.
    EXPECT_EQ(shown(roll->KamifubukiStage), "xx...-.");
  }
  EXPECT_EQ(shown(roll->camera), "......x") << "views and stages still switch";
  EXPECT_EQ(shown(roll->stage), "......x");
}

TEST_F(EndingRollTest, TheSkipButtonLoadsTheLoadingScene) {
  // Registered before the click, since the button loads the scene by name.
  engine.scenes().add("LoadScene", [](Scene& s) { s.createObject("LoadingMarker"); });
  build();
  auto* skip = scene().createObject("skipButton")->addComponent<scenes::endrollSkipScript>();
  skip->ButtonClicked();
  // The click only requests the load; the frame carries it out.
  engine.frame(0.25);
  EXPECT_EQ(engine.activeSceneName(), "LoadScene");
}

}  // namespace
