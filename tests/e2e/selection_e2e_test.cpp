// Stage selection through the console: taps and holds on the arrows, and the records window.
#include <gtest/gtest.h>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

std::string joined(const e2e::Run& r) {
  std::string all;
  for (auto& a : r.answers) all += a + "\n";
  return all;
}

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

TEST(SelectionE2E, ATapStepsOnceWithOneSoundAndOneSwap) {
  Console c("tap");
  auto cmds = startScreen(10, 1800);
  cmds.insert(cmds.end(), {"get TestStage10(Clone).active", "down yajirushiRight", "frames 3", "up",
                           "frames 1", "events", "get GameManeger.GameScript.selectedStage",
                           "get store.int.SlectedStage", "get store.string.StageName",
                           "expect gpreviewAll.active == false", "expect stageNumObject.text == STAGE 11"});
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << joined(r);
  const std::size_t n = cmds.size();
  EXPECT_EQ(count(r.value(n - 6), kSelectSound), 1);
  EXPECT_EQ(r.value(n - 5), "11");
  EXPECT_EQ(r.value(n - 4), "11");
  EXPECT_EQ(r.value(n - 3), "TestStage11");  // the swap stored the new background's name
}

TEST(SelectionE2E, HoldingOneSecondAndTwentyFramesMakesFourStepsAndOneSwap) {
  Console c("hold");
  auto cmds = startScreen(10, 1800);
  cmds.insert(cmds.end(),
              {"down yajirushiRight", "frames 61", "get GameManeger.GameScript.selectedStage", "events",
               "frames 20", "expect gpreviewAll.active == true", "get GameManeger.GameScript.selectedStage",
               "get store.string.StageName", "events", "up", "frames 1", "events",
               "get store.string.StageName", "get yajirushiRight.scale"});
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << joined(r);
  const std::size_t n = cmds.size();
  EXPECT_EQ(r.value(n - 12), "10");
  EXPECT_EQ(r.value(n - 8), "14");
  EXPECT_EQ(r.value(n - 7), "?");  // scenery waits for the release
  EXPECT_EQ(count(r.value(n - 6), kSelectSound), 4);
  EXPECT_EQ(r.value(n - 2), "TestStage14");
  EXPECT_EQ(count(r.value(n - 3), kSelectSound), 0);  // the release makes no extra step
}

TEST(SelectionE2E, HoldsAtALockedStageAndAtBothEnds) {
  struct Case {
    int stage, stars;
    const char* arrow;
  } cases[] = {{1, 2, "yajirushiRight"}, {1, 1800, "yajirushiLeft"}, {300, 1800, "yajirushiRight"}};
  for (auto cs : cases) {
    Console c("ends" + std::to_string(cs.stage) + cs.arrow);
    auto cmds = startScreen(cs.stage, cs.stars);
    cmds.insert(cmds.end(),
                {std::string("down ") + cs.arrow, "frames 61", "events", "frames 20", "events", "up",
                 "frames 1", "get GameManeger.GameScript.selectedStage", "get store.int.SlectedStage"});
    auto r = c.run(cmds);
    ASSERT_EQ(r.exitCode, 0) << joined(r);
    const std::size_t n = cmds.size();
    EXPECT_EQ(count(r.value(n - 5), kSelectSound), 4) << cs.stage << cs.arrow;
    EXPECT_EQ(r.value(n - 2), std::to_string(cs.stage));
    EXPECT_EQ(r.value(n - 1), std::to_string(cs.stage));
  }
}

TEST(SelectionE2E, AHoldFrom18To21ChangesTheMusicOnceAtRelease) {
  Console c("music");
  auto cmds = startScreen(18, 1800);
  cmds.insert(cmds.end(), {"down yajirushiRight", "frames 61", "frames 15", "events",
                           "get GameManeger.GameScript.selectedStage", "up", "frames 1", "events",
                           "get bgm03.AudioSource.isPlaying", "get bgm02.AudioSource.isPlaying"});
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << joined(r);
  const std::size_t n = cmds.size();
  EXPECT_EQ(count(r.value(n - 7), "\"source\":\"bgm"), 0);
  EXPECT_EQ(r.value(n - 6), "21");
  EXPECT_EQ(count(r.value(n - 3), "\"action\":\"play\",\"source\":\"bgm03\""), 1);
  EXPECT_EQ(r.value(n - 2), "true");
  EXPECT_EQ(r.value(n - 1), "false");
}

TEST(SelectionE2E, TheRecordsWindowOnAFreshInstallAndWithRecords) {
  Console c("window");
  auto cmds = startScreen(1, 0);
  cmds.insert(
      cmds.end(),
      {"tap bestScoreButton", "expect bestScoreWindowObject.active == true", "get averageNormalText.text",
       "get averageCrazyText.text", "get bestScoreText.text", "get bestScoreStageText.text",
       "expect bestScoreHard.active == false", "store float BestAverageScore5 0.3",
       "store float BestHighScore150 -0.02", "store float BestHighScore20 0.02", "store save", "relaunch",
       e2e::kUntilGameStarted, "tap bestScoreButton", "get averageNormalText.text", "get bestScoreText.text",
       "get bestScoreStageText.text"});
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << joined(r);
  const std::size_t n = cmds.size();
  EXPECT_EQ(r.value(n - 15), "10.00000");
  EXPECT_EQ(r.value(n - 14), "10.00000");
  EXPECT_EQ(r.value(n - 13), "9.99999");
  EXPECT_EQ(r.value(n - 12), "0");
  EXPECT_EQ(r.value(n - 3), "9.90300");
  EXPECT_EQ(r.value(n - 2), "0.02000");
  EXPECT_EQ(r.value(n - 1), "20");
}

}  // namespace
