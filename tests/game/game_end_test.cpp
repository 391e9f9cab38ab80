#include <gtest/gtest.h>

#include <cmath>

#include "game/game_fixture.h"
#include "platform/input.h"
#include "platform/settings_store.h"
#include "support/accessors.h"

namespace {

using gametest::GameFixture;

// Plays whole games on the fixture scene with chosen timing errors.
struct Player {
  GameFixture f;
  explicit Player(const std::string& name, int stage = 1) : f(name) {
    f.launch(0);
    f.store().setInt("FastPlayFlag", 0);
    f.store().setInt("SlectedStage", stage);
    f.store().save();
  }
  game::GameScript& start() {
    game::GameScript& g = f.launch();
    f.engine->input().push({platform::PointerEvent::Kind::Down, {540, 960}});
    f.frames(1);
    f.engine->input().push({platform::PointerEvent::Kind::Up, {540, 960}});
    f.frames(152);
    return g;
  }
  // One judged attempt at the timing error t, then the pause until the next attempt or the end.
  void attempt(game::GameScript& g, float t) {
    g.totalTime = t;
    g.atackEnemy();
    for (int i = 0; i < 2000 && g.rendaBoushi == 1 && !g.gameClearFlag; ++i) f.frames(1);
  }
  game::GameScript& play(std::initializer_list<float> errors) {
    game::GameScript& g = start();
    for (float t : errors) attempt(g, t);
    return g;
  }
  std::string text(const std::string& name) { return support::textOf(f.find(name)); }
  bool shown(const std::string& name) { return support::shownOf(f.find(name)); }
  // How many of the three result stars of a kind ("average", "best") are drawn, checking that
  // they are drawn from the first on.
  int starsShown(const std::string& kind) {
    int n = 0;
    for (int k = 0; k < 3; ++k) {
      const bool on = support::imageOn(f.find(kind + "StarObject" + std::to_string(k)));
      EXPECT_TRUE(!on || n == k) << kind << " star " << k << " drawn after a hidden one";
      n += on ? 1 : 0;
    }
    return n;
  }
};

TEST(GameEnd, AverageBestAndRecordLines) {
  Player p("clear");
  game::GameScript& g = p.play({0.3f, -0.02f, 0.02f, -0.5f, 0.9f});
  ASSERT_TRUE(g.gameClearFlag);
  EXPECT_FLOAT_EQ(g.bestScore, -0.02f);  // the earlier of two equal magnitudes
  EXPECT_EQ(p.text("bestKirokuScoreObject"), "-0.02000");
  EXPECT_EQ(p.text("averageKirokuScoreObject"), "0.34800");
  const char* lines[] = {"1:+0.30000", "2:-0.02000", "3:+0.02000", "4:-0.50000", "5:+0.90000"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(p.text("kirokuScoreObject" + std::to_string(k)), lines[k]);
    EXPECT_FALSE(p.shown("kirokuScoreObject" + std::to_string(k)));  // the record lines stay hidden
  }
  // A first clear sets both records and their stars, with one save.
  EXPECT_FLOAT_EQ(p.f.store().getFloat("BestAverageScore1", 0), 0.348f);
  EXPECT_FLOAT_EQ(p.f.store().getFloat("BestHighScore1", 0), -0.02f);
  EXPECT_EQ(p.f.store().getInt("StageAverageStar1", -1), 3);  // 0.348 <= 0.5
  EXPECT_EQ(p.f.store().getInt("StageBestStar1", -1), 3);     // 0.02 <= 0.1
  EXPECT_EQ(p.f.store().pendingCount(), 0u);
  EXPECT_EQ(g.totalStarNum, 6);
  EXPECT_TRUE(p.shown("newRecordObjectResulAverage"));
  EXPECT_TRUE(p.shown("newRecordObjectResultBest"));
  EXPECT_TRUE(p.shown("ConfettiLeftObject"));
  EXPECT_TRUE(p.shown("restartHanteiObject1"));
  EXPECT_TRUE(p.shown("restartHanteiObject2"));
  EXPECT_FALSE(p.shown("targetClickHanteiObject"));
  EXPECT_TRUE(p.f.find("shareButtonObject")->getComponent<platform::Image>()->enabled());
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(
        p.f.find("averageStarObject" + std::to_string(k))->getComponent<platform::Image>()->enabled());
}

// A first clear on a stage of each tier: the average and the best attempt are chosen so that
// every tier's thresholds give a different count, so a stage rated with a neighbouring tier's
// thresholds (or with the average's thresholds for the best) stores and shows the wrong stars.
TEST(GameEnd, ClearedGamesStoreAndShowTheStarsOfTheirTier) {
  struct Case {
    int stage;
    std::initializer_list<float> errors;
    int averageStars, bestStars;
  } cases[] = {
      // average 0.4 (normal 3, hard 2, crazy 1), best 0.08 (normal 3, hard 2, crazy 1)
      {150, {0.08f, 0.5f, -0.5f, 0.5f, 0.42f}, 2, 2},
      {42, {0.08f, 0.5f, -0.5f, 0.5f, 0.42f}, 3, 3},
      {250, {0.08f, 0.5f, -0.5f, 0.5f, 0.42f}, 1, 1},
      // average 0.2 (normal 3, hard 3, crazy 2), best -0.03 (normal 3, hard 3, crazy 2)
      {250, {-0.03f, 0.3f, 0.3f, -0.2f, 0.17f}, 2, 2},
      {101, {-0.03f, 0.3f, 0.3f, -0.2f, 0.17f}, 3, 3},
      // average 0.6 (normal 2, hard 1, crazy 0), best 0.2 (normal 2, hard 1, crazy 0)
      {200, {0.2f, 0.8f, -0.8f, 0.6f, 0.6f}, 1, 1},
      {201, {0.2f, 0.8f, -0.8f, 0.6f, 0.6f}, 0, 0},
      {100, {0.2f, 0.8f, -0.8f, 0.6f, 0.6f}, 2, 2},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << ", case " << i);
    Player p("tier-stars" + std::to_string(i++), c.stage);
    game::GameScript& g = p.play(c.errors);
    ASSERT_TRUE(g.gameClearFlag);
    const std::string n = std::to_string(c.stage);
    EXPECT_EQ(p.f.store().getInt("StageAverageStar" + n, -1), c.averageStars);
    EXPECT_EQ(p.f.store().getInt("StageBestStar" + n, -1), c.bestStars);
    EXPECT_EQ(p.starsShown("average"), c.averageStars);
    EXPECT_EQ(p.starsShown("best"), c.bestStars);
    EXPECT_EQ(g.totalStarNum, c.averageStars + c.bestStars);
  }
}

TEST(GameEnd, ABestOfExactlyZeroHasNoPlusSign) {
  Player p("zero");
  game::GameScript& g = p.play({0.f, 0.2f, 0.2f, 0.2f, 0.2f});
  EXPECT_EQ(p.text("bestKirokuScoreObject"), "0.00000");
  EXPECT_EQ(p.text("kirokuScoreObject0"), "1:0.00000");
  EXPECT_TRUE(g.gameClearFlag);
}

TEST(GameEnd, RecordReplacementTable) {
  struct Case {
    float storedAverage, storedBest;
    std::initializer_list<float> errors;
    float average, best;  // stored afterwards
    bool newAverage, newBest;
  } cases[] = {
      // An average equal to the stored one is no record; the same for equal best magnitudes.
      {0.2f, 0.2f, {0.2f, -0.2f, 0.2f, 0.2f, 0.2f}, 0.2f, 0.2f, false, false},
      // A new best of -0.03 replaces a stored 0.04 and is stored signed.
      {0.01f, 0.04f, {-0.03f, 0.2f, 0.2f, 0.2f, 0.2f}, 0.01f, -0.03f, false, true},
      {0.5f, -0.05f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 0.1f, -0.05f, true, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    Player p("records" + std::to_string(i++));
    p.f.store().setFloat("BestAverageScore1", c.storedAverage);
    p.f.store().setFloat("BestHighScore1", c.storedBest);
    p.f.store().setInt("StageAverageStar1", 1);
    p.f.store().setInt("StageBestStar1", 1);
    p.f.store().save();
    game::GameScript& g = p.play(c.errors);
    ASSERT_TRUE(g.gameClearFlag);
    EXPECT_FLOAT_EQ(p.f.store().getFloat("BestAverageScore1", 0), c.average);
    EXPECT_FLOAT_EQ(p.f.store().getFloat("BestHighScore1", 0), c.best);
    EXPECT_EQ(p.shown("newRecordObjectResulAverage"), c.newAverage);
    EXPECT_EQ(p.shown("newRecordObjectResultBest"), c.newBest);
    // Stars change only with a beaten record, even when this game rated higher.
    EXPECT_EQ(p.f.store().getInt("StageAverageStar1", -1), c.newAverage ? 3 : 1);
    EXPECT_EQ(p.f.store().getInt("StageBestStar1", -1), c.newBest ? 3 : 1);
  }
}

TEST(GameEnd, ALostGameStoresNothingAndStaysLost) {
  Player p("lose");
  game::GameScript& g = p.start();
  std::vector<std::string> keysBefore = p.f.store().keys();
  for (int i = 0; i < 400 && !g.gameClearFlag; ++i) p.f.frames(1);  // no tap: the count runs past -4
  ASSERT_TRUE(g.gameClearFlag) << g.totalTime << " ready=" << g.gameReadyFlag << " start=" << g.gameStartFlag;
  EXPECT_TRUE(p.shown("defeatTextObject"));
  EXPECT_TRUE(p.shown("restartHanteiObject3"));
  EXPECT_FALSE(p.shown("restartHanteiObject1"));
  EXPECT_TRUE(p.shown("averageTitleBordObject"));
  EXPECT_FALSE(p.shown("targetClickHanteiObject"));
  float stood = g.totalTime;
  EXPECT_LT(stood, -4.f);
  p.f.frames(30);
  EXPECT_EQ(g.totalTime, stood);
  EXPECT_EQ(p.f.store().keys(), keysBefore);
  EXPECT_EQ(p.f.store().pendingCount(), 0u);
}

TEST(GameEnd, EachAttemptBringsOnTheNextEnemyWithANewTargetAndSpeed) {
  Player p("next", 259);  // a crazy stage: speeds vary between 2 and 4
  game::GameScript& g = p.start();
  p.attempt(g, 0.2f);
  EXPECT_EQ(g.StageCount, 1);
  EXPECT_EQ(g.rendaBoushi, 0);
  EXPECT_TRUE(g.EnemyModel[1]->activeSelf());
  EXPECT_FLOAT_EQ(g.totalTime, g.totalTimeBase);
  EXPECT_GE(g.TimeSpeed, 2.f);
  EXPECT_LE(g.TimeSpeed, 4.f);
  EXPECT_FALSE(p.shown("scoreTextObject"));
  EXPECT_FALSE(p.shown("ui_good"));
  EXPECT_FLOAT_EQ(g.kirokuScore[0], 0.2f);
}

// The phase names each stretch of a game as it is played: start screen, ready delay, then a
// countdown and a pause per attempt, and the result after the fifth.
TEST(GamePhase, FollowsAWholeGame) {
  using game::Phase;
  Player p("phase-game");
  game::GameScript& g = p.f.launch();
  EXPECT_EQ(g.phase(), Phase::StartScreen);
  EXPECT_FALSE(g.gameStarted());
  p.f.engine->input().push({platform::PointerEvent::Kind::Down, {540, 960}});
  p.f.frames(1);
  p.f.engine->input().push({platform::PointerEvent::Kind::Up, {540, 960}});
  p.f.frames(1);
  EXPECT_EQ(g.phase(), Phase::ReadyDelay);
  EXPECT_TRUE(g.gameStarted());
  EXPECT_FALSE(g.gameOver());
  p.f.frames(151);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(g.phase(), Phase::Countdown) << "attempt " << k;
    g.totalTime = 0.2f;
    g.atackEnemy();
    EXPECT_EQ(g.phase(), Phase::Judged) << "attempt " << k;
    EXPECT_FALSE(g.gameOver());
    for (int i = 0; i < 2000 && g.phase() == Phase::Judged; ++i) p.f.frames(1);
  }
  EXPECT_EQ(g.phase(), Phase::Result);
  EXPECT_TRUE(g.gameOver());
  EXPECT_TRUE(g.gameStarted());
  EXPECT_STREQ(game::phaseName(g.phase()), "result");
}

TEST(GamePhase, ACountdownPastMinusFourIsLostNotAResult) {
  Player p("phase-lost");
  game::GameScript& g = p.start();
  ASSERT_EQ(g.phase(), game::Phase::Countdown);
  p.attempt(g, 0.3f);  // one judged attempt first: a loss after it is still a loss
  ASSERT_EQ(g.phase(), game::Phase::Countdown);
  for (int i = 0; i < 400 && !g.gameOver(); ++i) p.f.frames(1);
  EXPECT_EQ(g.phase(), game::Phase::Lost);
  EXPECT_STREQ(game::phaseName(g.phase()), "lost");
  p.f.frames(30);
  EXPECT_EQ(g.phase(), game::Phase::Lost);
}

TEST(GameEnd, GameResetReloadsTheFirstScene) {
  Player p("reset");
  game::GameScript& g = p.start();
  g.gameReset();
  p.f.frames(1);
  EXPECT_NE(&p.f.controller(), &g);
  EXPECT_FALSE(p.f.controller().gameStartFlag);
}

}  // namespace
