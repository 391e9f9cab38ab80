#include <gtest/gtest.h>

#include <cmath>

#include "game/game_fixture.h"
#include "platform/event_log.h"
#include "platform/fields.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

// A fixture past the first run, on stage 1 (speed 2.0), with the start tap made and the ready
// delay run out.
struct LiveGame {
  GameFixture f;
  game::GameScript* g = nullptr;
  explicit LiveGame(const std::string& name) : f(name) {
    f.launch(0);
    f.store().setInt("FastPlayFlag", 0);
    f.store().save();
    g = &f.launch();
    tapStart();
    // 2.5 s of ready delay at 60 frames a second, and one frame more.
    f.frames(151);
  }
  void tapStart() {
    f.engine->input().push({platform::PointerEvent::Kind::Down, {540, 960}});
    f.frames(1);
    f.engine->input().push({platform::PointerEvent::Kind::Up, {540, 960}});
    f.frames(1);
  }
  std::string fieldsText() const {
    platform::Fields fl;
    g->inspect(fl);
    return fl.json().dump();
  }
  bool shown(const std::string& name) { return f.find(name)->activeSelf(); }
};

TEST(Countdown, StartTapAndReadyDelay) {
  LiveGame game("ready");
  auto& g = *game.g;
  EXPECT_TRUE(g.gameStartFlag);
  EXPECT_TRUE(g.gameReadyFlag);
  EXPECT_FALSE(game.shown("readyTextObject"));
  EXPECT_FALSE(game.shown("startTextObject"));  // the ready step hid it again
  EXPECT_TRUE(game.shown("targetClickHanteiObject"));
  EXPECT_TRUE(g.EnemyModel[0]->activeSelf());
  EXPECT_FALSE(g.EnemyModelDemo->activeSelf());
  EXPECT_TRUE(game.f.find("UIobjCount3")->getComponent<platform::Image>()->enabled());
  EXPECT_LT(g.totalTime, 3.f);  // moving from the frame after the ready step
}

TEST(Countdown, StartTapNeedsThePointerHeld) {
  GameFixture f("start-held");
  f.launch(0);
  f.store().setInt("FastPlayFlag", 0);
  f.store().save();
  game::GameScript& g = f.launch();
  g.gameStartEffects();  // as a binding would call it with no pointer down
  EXPECT_FALSE(g.gameStartFlag);
}

TEST(Countdown, DialsRingAndNumeralsFollowTheCountdown) {
  LiveGame game("dials");
  auto& g = *game.g;
  // Run until the count is just below each numeral's bound and check what shows.
  struct Step {
    float below;
    int numeral;
  } steps[] = {{2.f, 2}, {1.f, 1}, {0.f, 0}};
  for (auto s : steps) {
    while (g.totalTime > s.below) game.f.frames(1);
    EXPECT_TRUE(
        game.f.find("UIobjCount" + std::to_string(s.numeral))->getComponent<platform::Image>()->enabled());
    EXPECT_FALSE(game.f.find("UIobjCount" + std::to_string(s.numeral + 1))
                     ->getComponent<platform::Image>()
                     ->enabled());
    float ring = game.f.find("UIobjCountRing")->transform().localScale().x;
    EXPECT_NEAR(ring, g.totalTime * 5 * 0.5f + 0.8333333f, 1e-5);
  }
  // From 3 to 0 at the default countTime the draining dial went from 1 to about 0.4.
  EXPECT_NEAR(game.f.find("UIobj")->getComponent<platform::Image>()->fillAmount(), 0.4f, 0.02f);
  while (g.totalTime > -1.f) game.f.frames(1);
  EXPECT_NEAR(game.f.find("UIobjClockwise")->getComponent<platform::Image>()->fillAmount(), 0.2f, 0.02f);
  EXPECT_TRUE(game.f.find("UIobjCountMiss")->getComponent<platform::Image>()->enabled());
  EXPECT_FALSE(game.f.find("UIobjCount0")->getComponent<platform::Image>()->enabled());
  // Below -0.2 the ring stays where it was.
  float ringAtMinusOne = game.f.find("UIobjCountRing")->transform().localScale().x;
  EXPECT_NEAR(ringAtMinusOne, 0.3333333f, 0.03f);
}

TEST(Countdown, ExactlyMinusFourStillAdvancesAndBelowItStands) {
  LiveGame game("minus-four");
  auto& g = *game.g;
  g.totalTime = -4.f;
  game.f.frames(1);
  EXPECT_LT(g.totalTime, -4.f);
  float stood = g.totalTime;
  game.f.frames(3);
  EXPECT_EQ(g.totalTime, stood);
}

TEST(Judgement, RefusedTapsChangeNothing) {
  for (float t : {1.0f, -1.0f, 1.5f, -2.f}) {
    LiveGame game("refused" + std::to_string(static_cast<int>(t * 10 + 50)));
    auto& g = *game.g;
    g.totalTime = t;
    std::string before = game.fieldsText();
    g.atackEnemy();
    EXPECT_EQ(game.fieldsText(), before) << "t=" << t;
  }
}

TEST(Judgement, ScoreTextLabelForceAndLock) {
  struct Case {
    float t;
    const char* text;
    const char* label;
    int effect;
    float force;
    bool vibrate, slow;
  } cases[] = {
      {0.0f, "+0.00000", "ui_fantastic", 4, 4500, true, true},
      {-0.5f, "-0.50000", "ui_tooLate", 0, 25, false, false},
      {0.5f, "+0.50000", "ui_tooArly", 0, 25, false, false},
      {0.03f, "+0.03000", "ui_amageing", 3, 2750, true, true},
      {-0.07f, "-0.07000", "ui_great", 2, 150, true, false},
      {0.25f, "+0.25000", "ui_good", 1, 50, false, false},
      {-0.123456f, "-0.12346", "ui_good", 1, 50, false, false},
  };
  for (auto c : cases) {
    LiveGame game(std::string("judge") + c.label + std::to_string(c.effect));
    auto& g = *game.g;
    game.f.engine->events().drain();
    g.totalTime = c.t;
    g.atackEnemy();
    EXPECT_EQ(game.f.find("scoreTextObject")->getComponent<platform::Text>()->text, c.text);
    EXPECT_TRUE(game.shown("scoreTextObject"));
    EXPECT_TRUE(game.shown(c.label)) << c.label;
    EXPECT_TRUE(game.shown("punchEffectObject" + std::to_string(c.effect)));
    EXPECT_EQ(g.rendaBoushi, 1);
    EXPECT_EQ(g.StageCount, 1);
    EXPECT_FLOAT_EQ(g.restartTimeCont, 2.f);
    // The enemy's root got the grade's force along the ray, whatever its mass.
    auto* rb = g.EnemyModel[0]->getComponent<platform::RigidBody>();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_NEAR(rb->velocity().length(), c.force, c.force * 1e-4);
    EXPECT_FLOAT_EQ(rb->mass(), 0.8f);
    bool vibrated = false;
    const platform::Json events = game.f.engine->events().drain();
    for (auto& e : events.asArray())
      if (e.find("type")->scalarText() == "vibrate") vibrated = true;
    EXPECT_EQ(vibrated, c.vibrate) << c.label;
    EXPECT_FLOAT_EQ(game.f.engine->time().timeScale(), c.slow ? 0.3f : 1.f);
    // A second tap before the next attempt is refused.
    std::string before = game.fieldsText();
    g.atackEnemy();
    EXPECT_EQ(game.fieldsText(), before);
  }
}

TEST(Judgement, InGameRecordSignOnlyForANewSmallestMagnitude) {
  LiveGame game("record-sign");
  auto& g = *game.g;
  g.totalTime = 0.3f;
  g.atackEnemy();
  EXPECT_TRUE(game.shown("newRecordObjectIngame"));  // a stage never cleared: the first tap always
  EXPECT_FLOAT_EQ(g.zanteiHighScore, 0.3f);
  game.f.find("newRecordObjectIngame")->setActive(false);
  g.rendaBoushi = 0;
  g.totalTime = -0.4f;
  g.atackEnemy();
  EXPECT_FALSE(game.shown("newRecordObjectIngame"));
  g.rendaBoushi = 0;
  g.totalTime = -0.2f;
  g.atackEnemy();
  EXPECT_TRUE(game.shown("newRecordObjectIngame"));
  EXPECT_FLOAT_EQ(g.zanteiHighScore, -0.2f);
}

TEST(SlowMotion, ScheduleRunsOnUnscaledTimeAndRestartsOnANewBestGrade) {
  LiveGame game("slow");
  auto& g = *game.g;
  auto scale = [&] { return game.f.engine->time().timeScale(); };
  g.totalTime = 0.f;
  g.atackEnemy();
  // Unscaled seconds since the tap -> time scale.
  struct Phase {
    double at;
    float scale;
  } phases[] = {{1.2, 0.3f}, {1.3, 0.1f}, {1.7, 0.3f}, {2.6, 1.3f}, {4.9, 1.3f}, {5.05, 1.f}};
  double elapsed = 0;
  for (auto p : phases) {
    while (elapsed + 1e-9 < p.at) {
      game.f.frames(1);
      elapsed += 1.0 / 60;
    }
    EXPECT_FLOAT_EQ(scale(), p.scale) << "at " << p.at;
  }
  // The scaled two-second pause ran out during the fast phase.
  EXPECT_LE(g.restartTimeCont, 0.f);
  // The engine keeps the time scale across a scene load, but a game always starts at 1: a
  // restart made during the 1.3 phase does not leave the next games running fast.
  ASSERT_FLOAT_EQ(scale(), 1.f);
  g.rendaBoushi = 0;
  g.totalTime = 0.f;
  g.atackEnemy();
  for (double t = 0; t < 3.0; t += 1.0 / 60) game.f.frames(1);
  ASSERT_FLOAT_EQ(scale(), 1.3f);
  game.f.engine->loadScene("GameScene");
  game.f.frames(2);  // the old scene's last frame, then the new one's start-up
  EXPECT_FLOAT_EQ(scale(), 1.f);
  game.f.frames(600);  // no routine of the old scene comes back to change it
  EXPECT_FLOAT_EQ(scale(), 1.f);
}

TEST(SlowMotion, TimeOperations) {
  LiveGame game("time-ops");
  auto& g = *game.g;
  g.SlowDown();
  EXPECT_FLOAT_EQ(game.f.engine->time().timeScale(), 0.3f);
  g.changeTimeScale(0.7f);
  EXPECT_FLOAT_EQ(game.f.engine->time().timeScale(), 0.7f);
  g.SetNormalTime();
  EXPECT_FLOAT_EQ(game.f.engine->time().timeScale(), 1.f);
  game.f.frames(400);  // the schedule no longer runs
  EXPECT_FLOAT_EQ(game.f.engine->time().timeScale(), 1.f);
}

TEST(EnemyLineUp, ChangeEnemyReplacesTheInstanceAndFindsOnlyTheNewEnemies) {
  LiveGame game("lineup");
  auto& g = *game.g;
  platform::GameObject* oldFirst = g.EnemyModel[0];
  g.changeEnemy(g.enemyName);  // the same set still yields a fresh instance
  EXPECT_NE(g.EnemyModel[0], oldFirst);
  EXPECT_TRUE(oldFirst->isDestroyed());
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(g.EnemyModel[static_cast<std::size_t>(i)]->activeSelf());
    EXPECT_NE(g.EnemyModel[static_cast<std::size_t>(i)]->getComponent<game::enemyScript>(), nullptr);
    EXPECT_TRUE(g.particles[static_cast<std::size_t>(i)]->isPaused() ||
                g.particles[static_cast<std::size_t>(i)]->state() ==
                    platform::ParticleEffect::State::Stopped);
  }
  EXPECT_TRUE(g.EnemyModelDemo->activeSelf());
  EXPECT_EQ(game.f.store().getString("EnemyName", "?"), g.enemyName);
  EXPECT_EQ(game.f.store().pendingCount(), 0u);
  game.f.frames(1);
  EXPECT_EQ(game.f.find(g.enemyName + "(Clone)"), g.EnemyModel[0]->parent());
}

TEST(EnemyLineUp, KnockOutThatHitsNothingLeavesTheEnemyStanding) {
  LiveGame game("miss");
  auto& g = *game.g;
  // Remove every collider the ray could find: the wall of the background and the enemies.
  game.f.find(g.stageName + "(Clone)")->setActive(false);
  game.f.frames(1);
  g.EnemyModel[0]->setActive(false);
  g.totalTime = 0.f;
  g.atackEnemy();
  auto* rb = g.EnemyModel[0]->getComponent<platform::RigidBody>();
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_EQ(g.StageCount, 1);  // the attempt still counts
}

}  // namespace
