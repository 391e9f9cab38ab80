// Games in a row through the automation console: the restart control plays the ending that has
// just been reached, or counts the game and reloads, with the house video every third counted
// game (the first after the second game of a fresh install).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Commands that play one game to its end from the start screen: lost, by letting the
// countdown run past -4, or cleared with five taps near zero.
void playGame(std::vector<std::string>& cmds, bool firstRun, bool clear) {
  cmds.push_back(e2e::kUntilGameStarted);
  cmds.push_back(firstRun ? "tap gameStartHanteiPanelsyokai" : "tap gameStartHanteiPanel");
  cmds.push_back("until GameManeger.GameScript.gameReadyFlag == true max 200");
  if (clear)
    for (int k = 0; k < 5; ++k) {
      cmds.push_back("until GameManeger.GameScript.totalTime <= 0.05 max 600");
      cmds.push_back("tap targetObject");
      cmds.push_back(k < 4 ? "until GameManeger.GameScript.rendaBoushi == 0 max 1200"
                           : "until GameManeger.GameScript.gameClearFlag == true max 1200");
    }
  else
    cmds.push_back("until GameManeger.GameScript.gameClearFlag == true max 900");
}

// Where the answers of one game's restart sit.
struct Restart {
  std::size_t events, counter;
};

// Presses the restart control of the game's end screen and follows the way out until the
// loading scene is up; the events of the press and the stored counter are read.
Restart restart(std::vector<std::string>& cmds, bool cleared) {
  cmds.push_back("events");  // what came before
  cmds.push_back(cleared ? "tap restartHanteiObject1" : "tap restartHanteiObject3");
  cmds.push_back("until scene.name == LoadScene max 20");
  cmds.push_back("events");
  Restart r{cmds.size() - 1, cmds.size()};
  cmds.push_back("get store.int.VidraAdsCount");
  return r;
}

TEST(AdvertE2E, AFreshInstallSeesTheVideoAfterGamesTwoAndFive) {
  Console c("video-cadence");
  std::vector<std::string> cmds;
  std::vector<Restart> restarts;
  for (int game = 1; game <= 5; ++game) {
    const bool clear = game == 2 || game == 4;  // the result screen's retry and the lost screen's control
    playGame(cmds, game == 1, clear);
    restarts.push_back(restart(cmds, clear));
  }
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  const std::vector<int> videos{0, 1, 0, 0, 1};
  const std::vector<std::string> counters{"2", "0", "1", "2", "0"};
  for (std::size_t g = 0; g < restarts.size(); ++g) {
    SCOPED_TRACE("game " + std::to_string(g + 1));
    const std::string events = r.value(restarts[g].events);
    EXPECT_EQ(count(events, "\"call\":\"show\""), videos[g]);
    EXPECT_EQ(count(events, "\"call\":\"result\""), videos[g]);
    // Every game goes on through one synchronous reload of the first scene.
    EXPECT_EQ(count(events, R"("type":"sceneLoad","scene":"LoadScene","mode":"sync")"), 1) << events;
    EXPECT_EQ(r.value(restarts[g].counter), counters[g]);
  }
}

TEST(AdvertE2E, StageOneHundredPlaysTheFirstEndingOnceAndThenCounts) {
  Console c("ending-then-count");
  std::vector<std::string> cmds = {"store int FastPlayFlag 0", "store int SlectedStage 100",
                                   "store int VidraAdsCount 2", "store save"};
  playGame(cmds, false, false);
  cmds.push_back("events");
  cmds.push_back("tap restartHanteiObject3");
  cmds.push_back("until scene.name == endroll max 600");
  const std::size_t endingEvents = cmds.size();
  cmds.push_back("events");
  const std::size_t counterAtEnding = cmds.size();
  cmds.push_back("get store.int.VidraAdsCount");
  const std::size_t endingsAtEnding = cmds.size();
  cmds.push_back("get store.int.isEndroll");
  cmds.push_back("frames 5");
  cmds.push_back("tap skipButton");
  cmds.push_back("until scene.name == GameScene max 900");
  cmds.push_back(e2e::kUntilGameStarted);
  cmds.push_back("expect endrollButton.active == true");
  // The same stage again: no ending now, the game counts (2 -> 3) and brings the video.
  playGame(cmds, false, false);
  const Restart again = restart(cmds, false);
  cmds.push_back("get store.int.isEndroll");
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  const std::string atEnding = r.value(endingEvents);
  EXPECT_EQ(count(atEnding, R"("scene":"endroll","mode":"async")"), 1) << atEnding;
  EXPECT_EQ(count(atEnding, "\"call\":\"show\""), 0);
  EXPECT_EQ(r.value(counterAtEnding), "2");
  EXPECT_EQ(r.value(endingsAtEnding), "1");
  EXPECT_EQ(count(r.value(again.events), "\"call\":\"show\""), 1);
  EXPECT_EQ(count(r.value(again.events), "endroll"), 0);
  EXPECT_EQ(r.value(again.counter), "0");
  EXPECT_EQ(r.value(again.counter + 1), "1");
}

TEST(AdvertE2E, NoVideoReadyLeavesTheResultScreenUpAndTheSecondPressReloads) {
  Console c("video-not-ready");
  std::vector<std::string> cmds = {"store int FastPlayFlag 0", "store int VidraAdsCount 2", "store save",
                                   "ads ready no"};
  playGame(cmds, false, true);
  cmds.push_back("expect bgm01.AudioSource.isPlaying == true");
  cmds.push_back("events");  // what came before
  cmds.push_back("tap restartHanteiObject1");
  cmds.push_back("frames 30");
  const std::size_t first = cmds.size();
  cmds.insert(cmds.end(), {
                              "expect scene.name == GameScene",
                              "expect restartHanteiObject1.active == true",
                              "expect averageKirokuScoreObject.active == true",
                              "expect bgm01.AudioSource.isPlaying == false",
                              "expect store.int.VidraAdsCount == 0",
                              "events",
                              "tap restartHanteiObject1",
                              "until scene.name == LoadScene max 20",
                              "expect store.int.VidraAdsCount == 1",
                              "events",
                              e2e::kUntilGameStarted,
                          });
  auto r = c.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  const std::string stayed = r.value(first + 5), reloaded = r.value(first + 9);
  EXPECT_EQ(count(stayed, R"("call":"isReady","placement":"rewardedVideo","answer":false)"), 1) << stayed;
  EXPECT_EQ(count(stayed, "sceneLoad"), 0);
  EXPECT_EQ(count(reloaded, "\"call\":\"show\""), 0);
  EXPECT_EQ(count(reloaded, R"("scene":"LoadScene","mode":"sync")"), 1);
}

}  // namespace

namespace {

// The banner answers its own taps: a tap on it opens the house page of the settings and starts
// no game on the start panel beneath; a press that leaves it before the release opens nothing;
// just above it, the start panel is the panel again.
TEST(AdvertE2E, TheBannerTakesItsOwnTapsAndPassesNoneOn) {
  Console console("banner-taps");
  // At 1080 x 1920 the 320 x 50 banner is 640 x 100 pixels in the middle of the bottom edge.
  const std::string started = "get GameManeger.GameScript.gameStartFlag";
  auto r = console.run({"store int FastPlayFlag 0",
                        "store save",
                        e2e::kUntilGameStarted,
                        "frames 3",
                        "events",
                        "tap 540 50",
                        "frames 2",
                        started,
                        "events",  // 4-8
                        "down 300 20",
                        "frames 1",
                        "up 300 400",
                        "frames 2",
                        started,   // 9-13
                        "events",  // 14
                        "down 850 95",
                        "frames 1",
                        "move 600 60",
                        "frames 1",
                        started,  // 15-19
                        "up 600 60",
                        "frames 1",
                        "events",  // 20-22
                        "tap 540 130",
                        "frames 2",
                        started},  // 23-25
                       "--screen 1080x1920");
  ASSERT_EQ(r.exitCode, 0) << r.all();
  const std::string tapped = r.value(8);
  EXPECT_EQ(r.value(7), "false");
  EXPECT_NE(tapped.find("\"call\":\"bannerClick\""), std::string::npos) << tapped;
  EXPECT_NE(tapped.find("\"url\":\"https://brakkon.example/\""), std::string::npos) << tapped;
  EXPECT_EQ(tapped.find("seStageSelect"), std::string::npos) << tapped;
  // Pressed on the banner, released off it: nothing, beneath or on it.
  EXPECT_EQ(r.value(13), "false");
  EXPECT_EQ(r.value(14).find("openUrl"), std::string::npos) << r.value(14);
  // Pressed and released on it after moving about on it: a tap of the banner's.
  EXPECT_EQ(r.value(19), "false");
  EXPECT_NE(r.value(22).find("\"url\":\"https://brakkon.example/\""), std::string::npos) << r.value(22);
  EXPECT_EQ(r.value(25), "true");
}

}  // namespace
