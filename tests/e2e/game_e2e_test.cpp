// Whole games played through the automation console on the real game scene.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

const std::string kGm = "GameManeger.GameScript.";

// Commands that play one attempt: wait for the countdown to reach `at` or below, then tap; the
// last attempt waits for the cleared game instead of the next enemy.
std::vector<std::string> attemptAt(float at, bool last = false) {
  char until[96];
  std::snprintf(until, sizeof until, "until GameManeger.GameScript.totalTime <= %.4f max 600",
                static_cast<double>(at));
  return {until, "tap targetObject",
          last ? "until GameManeger.GameScript.gameClearFlag == true max 1200"
               : "until GameManeger.GameScript.rendaBoushi == 0 max 1200"};
}

std::vector<std::string> attempts(std::initializer_list<float> ats) {
  std::vector<std::string> cmds;
  std::size_t k = 0;
  for (float at : ats) {
    auto a = attemptAt(at, ++k == ats.size());
    cmds.insert(cmds.end(), a.begin(), a.end());
  }
  return cmds;
}

std::string f5(const std::string& number, bool plus) {
  const float v = std::stof(number);
  char text[32];
  std::snprintf(text, sizeof text, "%s%.5f", plus && v >= 0 ? "+" : "", static_cast<double>(v));
  return text;
}

}  // namespace

// A fresh install from its first start-up to the start screen of the second: the start tap, the
// ready delay, a judged tap near zero with its slow motion and knock-out, four more attempts, the
// cleared game's records and stars, and the records and stars shown after a relaunch.
TEST(GameE2E, AFreshInstallPlaysAClearedGameAndSeesItsRecordsAfterRelaunch) {
  Console c("fresh-install");
  e2e::Journey j;
  j.then({e2e::kUntilGameStarted, "expect startUIObjectAll.active == false",
          "expect gameStartHanteiPanelsyokai.active == true", "expect store.int.FastPlayFlag == 0",
          "tap gameStartHanteiPanelsyokai", "expect " + kGm + "gameStartFlag == true",
          "expect startTextObject.active == true", "until " + kGm + "gameReadyFlag == true max 200",
          "expect targetClickHanteiObject.active == true", "expect Enemy_1.activeInHierarchy == true",
          "until " + kGm + "totalTime <= 0.02 max 400"});
  j.read("firstError", "get " + kGm + "totalTime");
  j.then({"tap targetObject"});
  j.read("firstScore", "get scoreTextObject.text");
  j.then({"expect " + kGm + "rendaBoushi == 1", "expect " + kGm + "StageCount == 1"});
  j.read("timeScale", "get time.scale");
  j.read("kinematic", "get Enemy_1.Rigidbody.isKinematic");
  j.read("knockedOut", "get Enemy_1.enemyScript.knockedOut");
  j.read("firstEvents", "events");
  j.then({"until " + kGm + "rendaBoushi == 0 max 1200"});
  j.then(attempts({0.05f, 0.0f, -0.05f, -0.3f}));
  // Four seconds into the result screen every knocked-out enemy has passed out of sight behind
  // the backdrop, where it is no longer simulated, or come to rest in view: none moves any more.
  j.then({"frames 240"});
  for (int e = 1; e <= 5; ++e)
    j.read("settled" + std::to_string(e), "get Enemy_" + std::to_string(e) + ".position");
  j.then({"frames 60"});
  for (int e = 1; e <= 5; ++e)
    j.read("stayed" + std::to_string(e), "get Enemy_" + std::to_string(e) + ".position");
  j.read("average", "get averageKirokuScoreObject.text");
  j.read("best", "get bestKirokuScoreObject.text");
  j.read("storedAverage", "get store.float.BestAverageScore1");
  j.read("storedBest", "get store.float.BestHighScore1");
  j.read("averageStars", "get store.int.StageAverageStar1");
  j.read("bestStars", "get store.int.StageBestStar1");
  j.then({"expect newRecordObjectResulAverage.active == true",
          "expect newRecordObjectResultBest.active == true", "expect restartHanteiObject1.active == true",
          "expect targetClickHanteiObject.active == false", "relaunch", e2e::kUntilGameStarted,
          "expect startUIObjectAll.active == true"});
  j.read("titleAverage", "get bestAverageScoreObject.text");
  j.read("titleBest", "get bestHighScoreObject.text");
  j.then({"expect averageStarObject0_title.image.enabled == true",
          "expect bestStarObject0_title.image.enabled == true"});
  j.read("totalStars", "get totalStarNumObject.text");
  auto r = c.play(j);
  ASSERT_EQ(r.exitCode, 0) << r.all();

  // The first tap: its score line, and near zero fantastic or amazing, both starting slow motion.
  EXPECT_EQ(r["firstScore"], f5(r["firstError"], true));
  EXPECT_LE(std::fabs(std::stof(r["firstError"])), 0.05f);
  EXPECT_EQ(r["timeScale"], "0.300000012");
  EXPECT_EQ(r["kinematic"], "false");
  for (int e = 1; e <= 5; ++e)
    EXPECT_EQ(r["settled" + std::to_string(e)], r["stayed" + std::to_string(e)]) << e;
  EXPECT_EQ(r["knockedOut"], "true");
  EXPECT_NE(r["firstEvents"].find("\"clip\":\"se_gong\""), std::string::npos);
  EXPECT_NE(r["firstEvents"].find("\"type\":\"vibrate\""), std::string::npos);
  // The cleared game's records, and on the next start screen as stored, with no plus sign.
  EXPECT_EQ(r["average"], f5(r["storedAverage"], false));
  EXPECT_EQ(r["best"], f5(r["storedBest"], true));
  EXPECT_EQ(r["titleAverage"], f5(r["storedAverage"], false));
  EXPECT_EQ(r["titleBest"], f5(r["storedBest"], false));
  EXPECT_LT(std::stof(r["storedAverage"]), 0.5f);
  EXPECT_EQ(r["averageStars"], "3");
  EXPECT_EQ(r["totalStars"], std::to_string(std::stoi(r["averageStars"]) + std::stoi(r["bestStars"])));
}

// A lost game stores nothing and its countdown stands; after a relaunch on stored records, a game
// that beats neither record still writes both, unchanged, and keeps the stars.
TEST(GameE2E, ALostGameStoresNothingAndAGameThatBeatsNoRecordStillWritesBoth) {
  Console c("lost-then-neither");
  e2e::Journey j;
  j.then({"store int FastPlayFlag 0", "store save", e2e::kUntilGameStarted, "tap gameStartHanteiPanel",
          "until " + kGm + "gameReadyFlag == true max 200",
          "until " + kGm + "gameClearFlag == true max 600"});
  j.read("lostAt", "get " + kGm + "totalTime");
  j.then({"expect defeatTextObject.active == true", "expect restartHanteiObject3.active == true",
          "expect UIobjCountMiss.image.enabled == true", "frames 30"});
  j.read("standing", "get " + kGm + "totalTime");
  j.read("lostAverage", "get store.float.BestAverageScore1");
  j.read("lostBest", "get store.float.BestHighScore1");
  j.read("lostStars", "get store.int.StageAverageStar1");
  j.then({"store float BestAverageScore1 0.001", "store float BestHighScore1 -0.0001",
          "store int StageAverageStar1 1", "store int StageBestStar1 2", "store save", "relaunch",
          e2e::kUntilGameStarted, "tap gameStartHanteiPanel",
          "until " + kGm + "gameReadyFlag == true max 200"});
  j.then(attempts({0.2f, 0.2f, 0.2f, 0.2f, 0.2f}));
  j.read("average", "get store.float.BestAverageScore1");
  j.read("best", "get store.float.BestHighScore1");
  j.read("averageStars", "get store.int.StageAverageStar1");
  j.read("bestStars", "get store.int.StageBestStar1");
  j.then({"expect newRecordObjectResulAverage.active == false",
          "expect newRecordObjectResultBest.active == false", "expect ConfettiLeftObject.active == false"});
  j.read("clearEvents", "events");
  auto r = c.play(j);
  ASSERT_EQ(r.exitCode, 0) << r.all();

  EXPECT_LT(std::stof(r["lostAt"]), -4.f);
  EXPECT_EQ(r["standing"], r["lostAt"]);  // the countdown stands
  EXPECT_EQ(r["lostAverage"], "?");
  EXPECT_EQ(r["lostBest"], "?");
  EXPECT_EQ(r["lostStars"], "?");

  EXPECT_EQ(r["average"], "0.00100000005");
  EXPECT_EQ(r["best"], "-9.99999975e-05");
  EXPECT_EQ(r["averageStars"], "1");
  EXPECT_EQ(r["bestStars"], "2");
  EXPECT_NE(r["clearEvents"].find("se_gameclear"), std::string::npos);
  EXPECT_EQ(r["clearEvents"].find("se_highscore1"), std::string::npos);
}

// One session on the start screen across the music's borders: a tap right from 58, 9 and 100
// changes the track, from 99 it does not.
TEST(GameE2E, MusicChangesOnlyBetweenStagesOfDifferentTracks) {
  struct Case {
    int from;
    const char* before;
    const char* after;  // nullptr: no change
  } cases[] = {
      {58, "bgm06", "bgm07"}, {9, "bgm01", "bgm02"}, {99, "bgm11", nullptr}, {100, "bgm11", "bgm01"}};
  Console c("music");
  e2e::Journey j;
  j.then({"store int FastPlayFlag 0", "store int FastTutorialFlag 1"});
  for (int s = 1; s <= 120; ++s) j.then({"store int StageAverageStar" + std::to_string(s) + " 3"});
  for (const auto& cs : cases) {
    const std::string at = std::to_string(cs.from);
    j.then({"store int SlectedStage " + at, "store save", "relaunch", e2e::kUntilGameStarted});
    j.read("playing" + at, "get " + std::string(cs.before) + ".AudioSource.isPlaying");
    j.then({"events", "tap yajirushiRight"});
    j.read("stage" + at, "get GameManeger.GameScript.selectedStage");
    j.read("events" + at, "events");
  }
  auto r = c.play(j);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  for (const auto& cs : cases) {
    const std::string at = std::to_string(cs.from);
    SCOPED_TRACE("from stage " + at);
    EXPECT_EQ(r["playing" + at], "true");
    EXPECT_EQ(r["stage" + at], std::to_string(cs.from + 1));
    const std::string ev = r["events" + at];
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
