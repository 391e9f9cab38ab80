// The scene flow through the console: launch through the loading scene to the start screen, a
// replayed ending behind the loading panel and back through the skip button, and the reload
// after a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

// Stored settings of a returning player whose one-time windows were already seen, so none covers
// the start screen. The list has no "store save", so each test adds one before it waits for the
// game. These three commands take positions 0 to 2 and a test's own begin at 3. The number given
// to value() is a position in the whole list, so a command added here or mid-script shifts every
// later number.
const std::vector<std::string> kReturning = {"store int FastPlayFlag 0", "store int FastTutorialFlag 1",
                                             "store int FastReviewFlag 1"};

// Steps one frame at a time at first, because the bar's zero and its first piece are each visible
// only on their own frame. Only after both are read does the script run on to the game scene.
TEST(SceneFlowE2E, ALaunchShowsTheLoadingBarFromZeroThenTheStartScreen) {
  Console c("flow-launch");
  std::vector<std::string> cmds = kReturning;
  cmds.insert(cmds.end(),
              {"store save",
               "frames 1",           // 4
               "get scene.name",     // 5
               "get slider.slider",  // 6: the first advance shows 0
               "frames 1",
               "get slider.slider",  // 8: the first piece is built
               "until scene.name == GameScene max 100",
               "get scene.name",  // 10
               "frames 1", "expect startUIObjectAll.active == true", "expect LoadingPanel.active == false",
               "expect GameManeger.GameScript.finalStageNum == 300", "events"});  // 15
  auto r = c.run(cmds);
  // A failed run ends the test here, so the positions below are read only from a script that
  // succeeded.
  ASSERT_EQ(r.exitCode, 0) << r.all();
  EXPECT_EQ(r.value(5), "LoadScene");
  EXPECT_EQ(r.value(6), "0");
  const float second = std::stof(r.value(8));
  EXPECT_GT(second, 0.f);
  // The upper bound shows that one frame builds only part of the scene, as a bar that jumped
  // straight to full would fail.
  EXPECT_LT(second, 0.9f);
  EXPECT_EQ(r.value(10), "GameScene");
  const std::string ev = r.value(15);
  const auto loading = ev.find("\"sceneLoad\",\"scene\":\"LoadScene\",\"mode\":\"sync\"");
  const auto game = ev.find("\"sceneLoad\",\"scene\":\"GameScene\",\"mode\":\"async\"");
  // A missing event gives npos, the largest size, so the order check below would still pass with
  // the second load absent. Both loads are therefore checked for presence first.
  EXPECT_NE(loading, std::string::npos) << ev;
  EXPECT_NE(game, std::string::npos) << ev;
  EXPECT_LT(loading, game);
}

// With isEndroll stored as 1 only the first replay button shows. Storing 2 before the skip makes
// both show after the reload.
TEST(SceneFlowE2E, AReplayedEndingLoadsBehindThePanelAndTheSkipButtonLeadsBackToTheStartScreen) {
  Console c("flow-ending");
  std::vector<std::string> cmds = kReturning;
  cmds.insert(cmds.end(),
              {
                  "store int isEndroll 1", "store save", e2e::kUntilGameStarted,
                  "expect endrollButton.active == true", "expect endrollButton2.active == false",
                  "tap endrollButton", "expect LoadingPanel.active == true",
                  "expect endrollButton.active == false", "expect bestScoreButton.active == false",
                  "get Canvas/LoadingPanel/slider.slider",  // 12
                  "get scene.name",                         // 13: still the game scene
                  "until scene.name == endroll max 100", "frames 1",
                  "get endingManager.endingScript.TimeCount",  // 16
                  "expect camera1.active == true", "expect camera2.active == false",
                  "expect KamifubukiStage1.active == true",
                  "frames 601",  // past ten seconds
                  "expect camera2.active == true", "expect camera1.active == false",
                  "expect stage2.active == true", "expect KamifubukiStage3.active == true",
                  // The next start-up reads the stored settings afresh.
                  "store int isEndroll 2", "store save", "tap skipButton",
                  "get scene.name",  // 28: the loading scene, synchronously
                  "get slider.slider", e2e::kUntilGameStarted, "expect startUIObjectAll.active == true",
                  "expect endrollButton.active == true", "expect endrollButton2.active == true",
                  "expect LoadingPanel.active == false",
                  "get GameManeger.GameScript.isEndrollEnd",  // 35
                  "events",                                   // 36
              });
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  EXPECT_EQ(r.value(12), "0");
  EXPECT_EQ(r.value(13), "GameScene");
  // One frame is a sixtieth of a second, printed as a float. The 601 frames that follow bring the
  // count to 602 / 60, about 10.03 seconds, just past the camera change.
  EXPECT_EQ(r.value(16), "0.0166666675");
  EXPECT_EQ(r.value(28), "LoadScene");
  // The 2 stored during the ending, not the 1 the run began with, proves that the start-up read
  // the store again.
  EXPECT_EQ(r.value(35), "2");
  const std::string ev = r.value(36);
  for (const char* seen :
       {"\"sceneLoad\",\"scene\":\"endroll\",\"mode\":\"async\"", "\"clip\":\"endingBGM1\"",
        "\"sceneLoad\",\"scene\":\"LoadScene\",\"mode\":\"sync\""})
    EXPECT_NE(ev.find(seen), std::string::npos) << seen << "\n" << ev;
}

// The game is lost by never tapping the target: the script only waits until gameClearFlag is set,
// which happens without a hit too. After the reload both game flags must be false again.
TEST(SceneFlowE2E, TheControlOfALostGameReloadsThroughTheLoadingSceneToTheStartScreen) {
  Console c("flow-reset");
  std::vector<std::string> cmds = kReturning;
  cmds.insert(cmds.end(), {
                              "store save",
                              e2e::kUntilGameStarted,
                              "tap gameStartHanteiPanel",
                              "until GameManeger.GameScript.gameClearFlag == true max 900",
                              "expect restartHanteiObject3.active == true",
                              "tap restartHanteiObject3",
                              "get scene.name",  // 9
                              e2e::kUntilGameStarted,
                              "expect startUIObjectAll.active == true",
                              "expect GameManeger.GameScript.gameClearFlag == false",
                              "expect GameManeger.GameScript.gameStartFlag == false",
                          });
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  EXPECT_EQ(r.value(9), "LoadScene");
}

}  // namespace
