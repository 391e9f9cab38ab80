// Stage selection through the console: taps and holds on the arrows, and the records window.
#include <gtest/gtest.h>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

// Saved progress past the first run, on `stage`, with `stars` stars stored three a stage; the
// one-time windows were seen before, so none covers the selection.
std::vector<std::string> startScreen(int stage, int stars) {
  std::vector<std::string> c = {"store int FastPlayFlag 0", "store int FastTutorialFlag 1",
                                "store int FastReviewFlag 1",
                                "store int SlectedStage " + std::to_string(stage)};
  for (int left = stars, n = 1; left > 0; left -= 3, ++n)
    c.push_back("store int StageBestStar" + std::to_string(n) + " " + std::to_string(std::min(left, 3)));
  c.insert(c.end(), {"store save", e2e::kUntilGameStarted, "events"});
  return c;
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

const char* kSelectSound = "\"action\":\"play\",\"source\":\"seStageSelect\"";

// One session on the start screen: a tap steps once with one sound and one swap; a hold of a
// second and twenty frames makes four steps and swaps once at the release; a hold from 18 to 21
// changes the music once, at the release; then the records window on these records.
TEST(SelectionE2E, TapsHoldsMusicAndTheRecordsWindowInOneSession) {
  Console c("session");
  e2e::Journey j;
  j.then(startScreen(10, 1800));
  j.read("bg10", "get TestStage10(Clone).active");
  // A tap.
  j.then({"down yajirushiRight", "frames 3", "up", "frames 1"});
  j.read("tapEvents", "events");
  j.read("tapStage", "get GameManeger.GameScript.selectedStage");
  j.read("tapStored", "get store.int.SlectedStage");
  j.read("tapScenery", "get store.string.StageName");
  j.then({"expect gpreviewAll.active == false", "expect stageNumObject.text == STAGE 11"});
  // A hold: one second of delay, then a step every fifth frame.
  j.then({"down yajirushiRight", "frames 61"});
  j.read("afterDelay", "get GameManeger.GameScript.selectedStage");
  j.then({"events", "frames 20", "expect gpreviewAll.active == true"});
  j.read("held", "get GameManeger.GameScript.selectedStage");
  j.read("heldScenery", "get store.string.StageName");
  j.read("holdEvents", "events");
  j.then({"up", "frames 1"});
  j.read("releaseEvents", "events");
  j.read("releasedScenery", "get store.string.StageName");
  j.read("arrowScale", "get yajirushiRight.scale");
  // A hold from 18 to 21 crosses from the second track to the third.
  j.then({"store int SlectedStage 18", "store save", "relaunch", e2e::kUntilGameStarted, "events",
          "down yajirushiRight", "frames 61", "frames 15"});
  j.read("musicHoldEvents", "events");
  j.read("musicHeld", "get GameManeger.GameScript.selectedStage");
  j.then({"up", "frames 1"});
  j.read("musicReleaseEvents", "events");
  j.read("bgm03", "get bgm03.AudioSource.isPlaying");
  j.read("bgm02", "get bgm02.AudioSource.isPlaying");
  // The records window: no records yet, then three.
  j.then({"tap bestScoreButton", "expect bestScoreWindowObject.active == true"});
  j.read("freshNormal", "get averageNormalText.text");
  j.read("freshCrazy", "get averageCrazyText.text");
  j.read("freshBest", "get bestScoreText.text");
  j.read("freshBestStage", "get bestScoreStageText.text");
  j.then({"expect bestScoreHard.active == false", "store float BestAverageScore5 0.3",
          "store float BestHighScore150 -0.02", "store float BestHighScore20 0.02", "store save", "relaunch",
          e2e::kUntilGameStarted, "tap bestScoreButton"});
  j.read("normal", "get averageNormalText.text");
  j.read("best", "get bestScoreText.text");
  j.read("bestStage", "get bestScoreStageText.text");
  auto r = c.play(j);
  ASSERT_EQ(r.exitCode, 0) << r.all();

  EXPECT_EQ(r["bg10"], "true");
  EXPECT_EQ(count(r["tapEvents"], kSelectSound), 1);
  EXPECT_EQ(r["tapStage"], "11");
  EXPECT_EQ(r["tapStored"], "11");
  EXPECT_EQ(r["tapScenery"], "TestStage11");  // the swap stored the new background's name

  EXPECT_EQ(r["afterDelay"], "11");
  EXPECT_EQ(r["held"], "15");
  EXPECT_EQ(r["heldScenery"], "TestStage11");  // scenery waits for the release
  EXPECT_EQ(count(r["holdEvents"], kSelectSound), 4);
  EXPECT_EQ(count(r["releaseEvents"], kSelectSound), 0);  // the release makes no extra step
  EXPECT_EQ(r["releasedScenery"], "TestStage15");
  EXPECT_EQ(r["arrowScale"], "-2,4.5,1");

  EXPECT_EQ(count(r["musicHoldEvents"], "\"source\":\"bgm"), 0);
  EXPECT_EQ(r["musicHeld"], "21");
  EXPECT_EQ(count(r["musicReleaseEvents"], "\"action\":\"play\",\"source\":\"bgm03\""), 1);
  EXPECT_EQ(r["bgm03"], "true");
  EXPECT_EQ(r["bgm02"], "false");

  EXPECT_EQ(r["freshNormal"], "10.00000");
  EXPECT_EQ(r["freshCrazy"], "10.00000");
  EXPECT_EQ(r["freshBest"], "9.99999");
  EXPECT_EQ(r["freshBestStage"], "0");
  EXPECT_EQ(r["normal"], "9.90300");
  EXPECT_EQ(r["best"], "0.02000");
  EXPECT_EQ(r["bestStage"], "20");  // ties keep the lower stage
}

// Holds where no step is possible still sound at every step: at a locked stage and at both ends.
TEST(SelectionE2E, HoldsAtALockedStageAndAtBothEnds) {
  struct Case {
    int stage, stars;
    const char* arrow;
  } cases[] = {{1, 2, "yajirushiRight"}, {1, 1800, "yajirushiLeft"}, {300, 1800, "yajirushiRight"}};
  for (auto cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.stage << " " << cs.arrow);
    Console c("ends" + std::to_string(cs.stage) + cs.arrow);
    e2e::Journey j;
    j.then(startScreen(cs.stage, cs.stars));
    j.then({std::string("down ") + cs.arrow, "frames 61", "events", "frames 20"});
    j.read("holdEvents", "events");
    j.then({"up", "frames 1"});
    j.read("stage", "get GameManeger.GameScript.selectedStage");
    j.read("stored", "get store.int.SlectedStage");
    auto r = c.play(j);
    ASSERT_EQ(r.exitCode, 0) << r.all();
    EXPECT_EQ(count(r["holdEvents"], kSelectSound), 4);
    EXPECT_EQ(r["stage"], std::to_string(cs.stage));
    EXPECT_EQ(r["stored"], std::to_string(cs.stage));
  }
}

}  // namespace
