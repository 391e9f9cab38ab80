// A tap is judged at the moment it was made: the countdown's value the last frame left, less
// the scaled time since that frame began.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_fixture.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;
using K = platform::PointerEvent::Kind;

constexpr double kFrame = 1.0 / 60;

// A live countdown at a chosen speed and time scale whose zero falls `phase` of a frame after
// the start of frame `framesAway` from now.
struct TimedCountdown {
  GameFixture f;
  game::GameScript* g = nullptr;
  float step = 0;  // the countdown's fall per frame, as the countdown reckons it

  TimedCountdown(const std::string& name, float speed, float scale, double phase) : f(name) {
    f.launch(0);
    f.store().setInt("FastPlayFlag", 0);
    f.store().save();
    g = &f.launch();
    f.engine->input().push({K::Down, {540, 960}});
    f.frames(1);
    f.engine->input().push({K::Up, {540, 960}});
    f.frames(152);
    // The fixture stacks the start panels above the tap area; the real scene has them below.
    g->gameStartHanteiPanel->setActive(false);
    g->gameStartHanteiPanelsyokai->setActive(false);
    g->TimeSpeed = speed;
    g->changeTimeScale(scale);
    step = static_cast<float>(kFrame * scale) * speed;
    g->totalTime = step * static_cast<float>(6 + phase);
    f.frames(6);  // the last frame before zero leaves phase x step
  }
  // Taps the target `offset` seconds after the last frame began (none: as the frame heard it).
  void tap(std::optional<double> offset) {
    std::optional<double> at;
    if (offset) at = f.engine->frameStartTime() + *offset;
    f.engine->input().push({K::Down, {540, 960}, 0, at});
    f.frames(1);
    f.engine->input().push({K::Up, {540, 960}});
  }
  bool shown(const std::string& name) { return f.find(name)->activeSelf(); }
};

TEST(TapMoment, ATapAtTheMomentOfZeroIsJudgedZeroAtEverySpeedAndScale) {
  struct Case {
    float speed, scale;
  };
  const Case cases[] = {{2.0f, 1}, {2.0f, 1.3f}, {3.5f, 1}, {3.5f, 1.3f}, {5.0f, 1}, {5.0f, 1.3f}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " scale " << c.scale);
    TimedCountdown timed("zero" + std::to_string(i++), c.speed, c.scale, 0.43);
    const float left = timed.g->totalTime;
    ASSERT_GT(left, 0.01f);  // judged at the frame, this tap could not be fantastic
    // Zero comes this many unscaled seconds after the frame began.
    const double zero = left / (c.speed * c.scale);
    ASSERT_LT(zero, kFrame);
    timed.tap(zero);
    EXPECT_NEAR(timed.g->totalTime, 0.f, 0.001f);
    EXPECT_EQ(game::gradeOf(timed.g->totalTime), game::Grade::Fantastic);
    EXPECT_TRUE(timed.shown("ui_fantastic"));
    EXPECT_EQ(timed.g->StageCount, 1);
    // The record the attempt leaves is the same value.
    EXPECT_FLOAT_EQ(timed.g->zanteiHighScore, timed.g->totalTime);
  }
}

TEST(TapMoment, ATapWithoutATimeIsJudgedAtTheValueTheLastFrameLeft) {
  const float speeds[] = {2.0f, 3.5f, 5.0f};
  const float scales[] = {1, 1.3f};
  int i = 0;
  for (float speed : speeds)
    for (float scale : scales) {
      SCOPED_TRACE(testing::Message() << "speed " << speed << " scale " << scale);
      TimedCountdown timed("plain" + std::to_string(i++), speed, scale, 0.43);
      const float left = timed.g->totalTime;
      timed.tap(std::nullopt);
      EXPECT_EQ(timed.g->totalTime, left);
      EXPECT_EQ(timed.g->StageCount, 1);
    }
}

TEST(TapMoment, ATapAtTheFramesEndIsJudgedAsTheNextFrameWouldHaveLeftIt) {
  // Placed a whole frame late (or later: cut to the frame), the tap reads exactly the value the
  // countdown's own step reaches, in the same single precision.
  for (double late : {kFrame, 5 * kFrame}) {
    TimedCountdown timed("end" + std::to_string(late > kFrame), 3.5f, 1.3f, 0.43);
    const float left = timed.g->totalTime;
    const float dt = timed.f.engine->time().deltaTime();
    timed.tap(late);
    EXPECT_EQ(timed.g->totalTime, left - dt * 3.5f);
  }
  // An event stamped before the last frame began is judged at that frame's value.
  TimedCountdown early("early", 3.5f, 1.3f, 0.43);
  const float left = early.g->totalTime;
  early.tap(-0.5);
  EXPECT_EQ(early.g->totalTime, left);
}

TEST(TapMoment, TheRefusalWindowAppliesToTheTapsMoment) {
  // The frame left 1.02 (refused there); the tap came when the countdown had fallen below 1.
  TimedCountdown timed("refusal", 3.5f, 1.f, 0.43);
  const float step = timed.step;
  timed.g->totalTime = 1.02f;
  const double atBelowOne = (0.03 / 3.5);
  ASSERT_LT(atBelowOne, kFrame);
  ASSERT_GT(1.02f - step, -1.f);
  timed.tap(atBelowOne);
  EXPECT_EQ(timed.g->StageCount, 1);
  EXPECT_LT(timed.g->totalTime, 1.f);
  EXPECT_GT(timed.g->totalTime, 0.98f);
  // Tapped before it fell below 1: refused, and the countdown runs on.
  TimedCountdown before("refusal-early", 3.5f, 1.f, 0.43);
  before.g->totalTime = 1.02f;
  before.tap(0.001);
  EXPECT_EQ(before.g->StageCount, 0);
  EXPECT_EQ(before.g->rendaBoushi, 0);
}

}  // namespace
