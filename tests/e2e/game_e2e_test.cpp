// Whole games played through the automation console on the real game scene.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

const std::string kGm = "GameManeger.GameScript.";

TEST(GameE2E, FirstRunStartTapReadyDelayAndAJudgedTap) {
  Console c("first-tap");
  auto r = c.run({
      e2e::kUntilGameStarted,
      "expect startUIObjectAll.active == false",
      "expect gameStartHanteiPanelsyokai.active == true",
      "expect store.int.FastPlayFlag == 0",
      "tap gameStartHanteiPanelsyokai",
      "expect " + kGm + "gameStartFlag == true",
      "expect startTextObject.active == true",
      "until " + kGm + "gameReadyFlag == true max 200",
      "expect targetClickHanteiObject.active == true",
      "expect Enemy_1.activeInHierarchy == true",
      "until " + kGm + "totalTime <= 0.02 max 400",
      "get " + kGm + "totalTime",
      "tap targetObject",
      "get scoreTextObject.text",
      "expect " + kGm + "rendaBoushi == 1",
      "expect " + kGm + "StageCount == 1",
      "get time.scale",
      "get Enemy_1.Rigidbody.isKinematic",
      "get Enemy_1.enemyScript.knockedOut",
      "events",
  });
  ASSERT_EQ(r.exitCode, 0) << [&] {
    std::string all;
    for (auto& a : r.answers) all += a + "\n";
    return all;
  }();
  float t = std::stof(r.value(11));
  char expected[32];
  std::snprintf(expected, sizeof expected, "%s%.5f", t >= 0 ? "+" : "", static_cast<double>(t));
  EXPECT_EQ(r.value(13), expected);
  // Near zero: fantastic or amazing, both of which start slow motion.
  EXPECT_LE(std::fabs(t), 0.05f);
  EXPECT_EQ(r.value(16), "0.300000012");
  EXPECT_EQ(r.value(17), "false");
  EXPECT_EQ(r.value(18), "true");
  EXPECT_NE(r.value(19).find("\"clip\":\"se_gong\""), std::string::npos);
  EXPECT_NE(r.value(19).find("\"type\":\"vibrate\""), std::string::npos);
}

}  // namespace

namespace {

// Commands that play one attempt: wait for the countdown to reach `at` or below, then tap.
std::vector<std::string> attemptAt(float at) {
  char until[96];
  std::snprintf(until, sizeof until, "until GameManeger.GameScript.totalTime <= %.4f max 600",
                static_cast<double>(at));
  return {
      until,
      "tap targetObject",
      "until GameManeger.GameScript.rendaBoushi == 0 max 1200",
  };
}

std::vector<std::string> wholeGame(std::initializer_list<float> ats, const char* startPanel) {
  std::vector<std::string> cmds = {e2e::kUntilGameStarted, std::string("tap ") + startPanel,
                                   "until GameManeger.GameScript.gameReadyFlag == true max 200"};
  int k = 0;
  for (float at : ats) {
    auto a = attemptAt(at);
    if (++k == static_cast<int>(ats.size()))
      a.back() = "until GameManeger.GameScript.gameClearFlag == true max 1200";
    cmds.insert(cmds.end(), a.begin(), a.end());
  }
  return cmds;
}

std::string joined(const e2e::Run& r) {
  std::string all;
  for (auto& a : r.answers) all += a + "\n";
  return all;
}

}  // namespace

TEST(GameE2E, AFreshInstallClearedStoresRecordsAndStarsShownAfterRelaunch) {
  Console c("clear");
  auto cmds = wholeGame({0.3f, 0.05f, 0.0f, -0.05f, -0.3f}, "gameStartHanteiPanelsyokai");
  const std::size_t n = cmds.size();
  cmds.insert(
      cmds.end(),
      {
          "get averageKirokuScoreObject.text",  // n
          "get bestKirokuScoreObject.text",     // n+1
          "get store.float.BestAverageScore1",  // n+2
          "get store.float.BestHighScore1",     // n+3
          "get store.int.StageAverageStar1",    // n+4
          "get store.int.StageBestStar1",       // n+5
          "expect newRecordObjectResulAverage.active == true",
          "expect newRecordObjectResultBest.active == true", "expect restartHanteiObject1.active == true",
          "expect targetClickHanteiObject.active == false", "relaunch", e2e::kUntilGameStarted,
          "expect startUIObjectAll.active == true",  // the second start-up
          "get bestAverageScoreObject.text",         // n+13
          "get bestHighScoreObject.text",            // n+14
          "expect averageStarObject0_title.image.enabled == true",
          "expect bestStarObject0_title.image.enabled == true",
          "get totalStarNumObject.text",  // n+17
      });
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << joined(r);
  // Records on the start screen read as stored, with five decimals and no plus sign.
  float avg = std::stof(r.value(n + 2)), best = std::stof(r.value(n + 3));
  char a[32], b[32];
  std::snprintf(a, sizeof a, "%.5f", static_cast<double>(avg));
  std::snprintf(b, sizeof b, "%.5f", static_cast<double>(best));
  EXPECT_EQ(r.value(n), a);
  EXPECT_EQ(r.value(n + 13), a);
  EXPECT_EQ(r.value(n + 14), b);
  EXPECT_LT(avg, 0.5f);
  EXPECT_EQ(r.value(n + 4), "3");
  int stars = std::stoi(r.value(n + 4)) + std::stoi(r.value(n + 5));
  EXPECT_EQ(r.value(n + 17), std::to_string(stars));
}

TEST(GameE2E, AGameLostAtMinusFourStoresNothing) {
  Console c("lost");
  auto r = c.run({
      "store int FastPlayFlag 0",
      "store save",
      e2e::kUntilGameStarted,
      "tap gameStartHanteiPanel",
      "until GameManeger.GameScript.gameReadyFlag == true max 200",
      "until GameManeger.GameScript.gameClearFlag == true max 600",
      "get GameManeger.GameScript.totalTime",  // 6
      "expect defeatTextObject.active == true",
      "expect restartHanteiObject3.active == true",
      "expect UIobjCountMiss.image.enabled == true",
      "frames 30",
      "get GameManeger.GameScript.totalTime",  // 11
      "get store.float.BestAverageScore1",
      "get store.float.BestHighScore1",
      "get store.int.StageAverageStar1",
  });
  ASSERT_EQ(r.exitCode, 0) << joined(r);
  EXPECT_LT(std::stof(r.value(6)), -4.f);
  EXPECT_EQ(r.value(11), r.value(6));  // the countdown stands
  EXPECT_EQ(r.value(12), "?");
  EXPECT_EQ(r.value(13), "?");
  EXPECT_EQ(r.value(14), "?");
}

TEST(GameE2E, AGameThatBeatsNeitherRecordStillWritesBoth) {
  Console c("neither");
  std::vector<std::string> cmds = {
      "store int FastPlayFlag 0",           "store float BestAverageScore1 0.001",
      "store float BestHighScore1 -0.0001", "store int StageAverageStar1 1",
      "store int StageBestStar1 2",         "store save"};
  auto game = wholeGame({0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, "gameStartHanteiPanel");
  cmds.insert(cmds.end(), game.begin(), game.end());
  const std::size_t n = cmds.size();
  cmds.insert(cmds.end(), {"get store.float.BestAverageScore1", "get store.float.BestHighScore1",
                           "get store.int.StageAverageStar1", "get store.int.StageBestStar1",
                           "expect newRecordObjectResulAverage.active == false",
                           "expect newRecordObjectResultBest.active == false",
                           "expect ConfettiLeftObject.active == false", "events"});
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << joined(r);
  EXPECT_EQ(r.value(n), "0.00100000005");
  EXPECT_EQ(r.value(n + 1), "-9.99999975e-05");
  EXPECT_EQ(r.value(n + 2), "1");
  EXPECT_EQ(r.value(n + 3), "2");
  EXPECT_NE(r.value(n + 7).find("se_gameclear"), std::string::npos);
  EXPECT_EQ(r.value(n + 7).find("se_highscore1"), std::string::npos);
}

TEST(GameE2E, MusicChangesOnlyBetweenStagesOfDifferentTracks) {
  struct Case {
    int from;
    const char* before;
    const char* after;  // nullptr: no change
  } cases[] = {
      {58, "bgm06", "bgm07"}, {9, "bgm01", "bgm02"}, {99, "bgm11", nullptr}, {100, "bgm11", "bgm01"}};
  for (auto cs : cases) {
    Console c("music" + std::to_string(cs.from));
    std::vector<std::string> cmds = {"store int FastPlayFlag 0", "store int FastTutorialFlag 1",
                                     "store int SlectedStage " + std::to_string(cs.from)};
    for (int s = 1; s <= 120; ++s) cmds.push_back("store int StageAverageStar" + std::to_string(s) + " 3");
    cmds.insert(cmds.end(), {"store save", e2e::kUntilGameStarted,
                             "get " + std::string(cs.before) + ".AudioSource.isPlaying", "events",
                             "tap yajirushiRight", "get GameManeger.GameScript.selectedStage", "events"});
    auto r = c.run(cmds);
    ASSERT_EQ(r.exitCode, 0) << joined(r);
    const std::size_t n = cmds.size();
    EXPECT_EQ(r.value(n - 5), "true") << cs.from;
    EXPECT_EQ(r.value(n - 2), std::to_string(cs.from + 1));
    const std::string ev = r.value(n - 1);
    if (cs.after) {
      EXPECT_NE(ev.find(std::string("\"action\":\"play\",\"source\":\"") + cs.after), std::string::npos)
          << ev;
      EXPECT_NE(ev.find(std::string("\"action\":\"stop\",\"source\":\"") + cs.before), std::string::npos)
          << ev;
    } else {
      EXPECT_EQ(ev.find("\"source\":\"bgm"), std::string::npos) << ev;
    }
  }
}
