// The start screen's one-time windows, through the console on the real game scene: which one a
// start-up opens, and each window's answers, sounds and store page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

// Store commands giving a returning player `stars` stars in all, three a record from stage 1 on.
std::vector<std::string> progressWith(int stars, int tutorialFlag, int reviewFlag, const char* bestAverage) {
  std::vector<std::string> cmds = {"store int FastPlayFlag 0",
                                   "store int FastTutorialFlag " + std::to_string(tutorialFlag),
                                   "store int FastReviewFlag " + std::to_string(reviewFlag),
                                   std::string("store float BestAverageScore1 ") + bestAverage};
  for (int stage = 1; stars > 0; ++stage) {
    for (const char* key : {"StageAverageStar", "StageBestStar"}) {
      const int n = std::min(3, stars);
      if (n == 0) break;
      cmds.push_back("store int " + std::string(key) + std::to_string(stage) + " " + std::to_string(n));
      stars -= n;
    }
  }
  cmds.push_back("store save");
  return cmds;
}

// The <id> of the AppStream metadata that is installed with the game.
std::string componentId() {
  std::ifstream in(std::filesystem::path(BRAKKON_SOURCE_DIR) / "dist" /
                   "com.brakkon.Brakkon.metainfo.xml.in");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const auto open = s.find("<id>"), close = s.find("</id>");
  return open == std::string::npos || close == std::string::npos ? "<no id>"
                                                                 : s.substr(open + 4, close - open - 4);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(StartWindowsE2E, TheStartUpOpensAtMostOneWindowByStarsFlagsAndBestAverage) {
  enum Window { None, Tutorial, Review };
  struct Case {
    int stars, tutorialFlag, reviewFlag;
    const char* bestAverage;  // of the selected stage; the normal tier's three-star line is 0.5
    Window opens;
  };
  const Case cases[] = {
      {18, 0, 0, "0.2", None},      // too few stars for either
      {19, 0, 0, "0.2", Review},    // enough for the review request, not for the tip
      {19, 0, 0, "0.5", None},      // equal to the threshold does not beat it
      {19, 0, 0, "0.6", None},      //
      {19, 0, 1, "0.2", None},      // asked once already
      {60, 0, 0, "0.2", Review},    // the tip needs more than 60
      {61, 0, 0, "0.2", Tutorial},  // the tip first, even when the review would qualify
      {61, 0, 0, "9.99999", Tutorial}, {61, 1, 0, "0.2", Review},  // tip seen: the review request may follow
      {61, 1, 0, "0.5", None},         {61, 1, 1, "0.2", None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stars " + std::to_string(c.stars) + ", flags " + std::to_string(c.tutorialFlag) + "/" +
                 std::to_string(c.reviewFlag) + ", best average " + c.bestAverage);
    Console console("windows-decision");
    auto cmds = progressWith(c.stars, c.tutorialFlag, c.reviewFlag, c.bestAverage);
    const std::size_t n = cmds.size();
    cmds.insert(cmds.end(), {
                                e2e::kUntilGameStarted,
                                "get GameManeger.GameScript.totalStarNum",  // n+1
                                "get tutorialWindowObject.active",          // n+2
                                "get reviewWindowObject.active",            // n+3
                                "get gameStartHanteiPanel.active",          // n+4
                                "get store.int.FastTutorialFlag",           // n+5
                                "get store.int.FastReviewFlag",             // n+6
                                "events",                                   // n+7
                            });
    auto r = console.run(cmds);
    ASSERT_EQ(r.exitCode, 0) << r.all();
    EXPECT_EQ(r.value(n + 1), std::to_string(c.stars));
    EXPECT_EQ(r.value(n + 2), c.opens == Tutorial ? "true" : "false");
    EXPECT_EQ(r.value(n + 3), c.opens == Review ? "true" : "false");
    EXPECT_EQ(r.value(n + 4), c.opens == None ? "true" : "false");
    // A flag is stored only for the window that opens.
    EXPECT_EQ(r.value(n + 5), std::to_string(c.opens == Tutorial ? 1 : c.tutorialFlag));
    EXPECT_EQ(r.value(n + 6), std::to_string(c.opens == Review ? 1 : c.reviewFlag));
    EXPECT_EQ(count(r.value(n + 7), "\"source\":\"seWindowOpen\""), c.opens == None ? 0u : 1u);
  }
}

TEST(StartWindowsE2E, TheVeryFirstLaunchOpensNoWindow) {
  Console console("windows-first");
  auto cmds = progressWith(61, 0, 0, "0.2");
  cmds.front() = "store int FastPlayFlag 1";
  const std::size_t n = cmds.size();
  cmds.insert(cmds.end(),
              {e2e::kUntilGameStarted, "get tutorialWindowObject.active", "get reviewWindowObject.active",
               "get store.int.FastTutorialFlag", "get store.int.FastReviewFlag"});
  auto r = console.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  EXPECT_EQ(r.value(n + 1), "false");
  EXPECT_EQ(r.value(n + 2), "false");
  EXPECT_EQ(r.value(n + 3), "0");
  EXPECT_EQ(r.value(n + 4), "0");
}

// Each window with each answer: the sounds, the start panel hidden while it is open (a tap in
// the middle of the screen starts no game), the store page only for yes in the review window,
// and the window never shown again after a relaunch.
TEST(StartWindowsE2E, EachAnswerClosesItsWindowAndOnlyYesInTheReviewOpensTheStore) {
  struct Case {
    const char* window;
    int tutorialFlag;
    const char* button;
    bool opensStore;
  };
  const Case cases[] = {
      {"tutorialWindowObject", 0, "tutorialYesButton", false},
      {"tutorialWindowObject", 0, "tutorialNoButton", false},
      {"reviewWindowObject", 1, "reviewYesButton", true},
      {"reviewWindowObject", 1, "reviewNoButton", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Console console("windows-answer");
    auto cmds = progressWith(61, c.tutorialFlag, 0, "0.2");
    const std::size_t n = cmds.size();
    const std::string gm = "GameManeger.GameScript.";
    cmds.insert(cmds.end(), {
                                e2e::kUntilGameStarted,
                                "expect " + std::string(c.window) + ".active == true",
                                "expect " + gm + "answer == 0",
                                "events",  // n+3: the opening
                                "get iOSTextObject.active",
                                "get AndroidTextObject.active",
                                "tap 540 960",
                                "frames 3",
                                "expect " + gm + "gameStartFlag == false",
                                "expect " + std::string(c.window) + ".active == true",
                                "tap " + std::string(c.button),
                                "frames 2",
                                "expect " + std::string(c.window) + ".active == false",
                                "expect gameStartHanteiPanel.active == true",
                                "events",  // n+14: the answer
                                "relaunch",
                                e2e::kUntilGameStarted,
                                "expect tutorialWindowObject.active == false",
                                "events",  // n+18: the second start-up
                            });
    auto r = console.run(cmds);
    ASSERT_EQ(r.exitCode, 0) << r.all();
    const std::string opening = r.value(n + 3), answer = r.value(n + 14), again = r.value(n + 18);
    // The review window names the store once per platform: its iOS line goes when it first
    // opens, the Android line stays; the tip leaves both alone.
    const bool review = std::string(c.window) == "reviewWindowObject";
    EXPECT_EQ(r.value(n + 4), review ? "false" : "true");
    EXPECT_EQ(r.value(n + 5), "true");
    EXPECT_EQ(count(opening, "\"source\":\"seWindowOpen\""), 1u) << opening;
    EXPECT_EQ(count(opening, "seWindowClose"), 0u) << opening;
    EXPECT_EQ(count(answer, "\"source\":\"seWindowClose\""), 1u) << answer;
    // The game's page in the desktop's software centre, by the component id the installed
    // metadata gives the catalogue.
    EXPECT_EQ(count(answer, "\"url\":\"appstream:" + componentId() + "\""), c.opensStore ? 1u : 0u) << answer;
    EXPECT_EQ(count(answer, "openUrl"), c.opensStore ? 1u : 0u) << answer;
    // The review window's flag was stored before it opened; after the tip, the review request
    // (which qualifies here) is the next start-up's window.
    const bool reviewNext = std::string(c.window) == "tutorialWindowObject";
    EXPECT_EQ(count(again, "\"source\":\"seWindowOpen\""), reviewNext ? 1u : 0u) << again;
  }
}

// The tip's word under its picture is written twice: one copy drawn per language, its Japanese
// copy a child of the English one that stays shown when the English word is not drawn.
TEST(StartWindowsE2E, TheTipsWordIsDrawnInTheSystemLanguage) {
  for (const char* lang : {"ja", "en", "fr"}) {
    SCOPED_TRACE(lang);
    const bool japanese = std::string(lang) == "ja";
    Console console("windows-lang");
    auto cmds = progressWith(61, 0, 0, "0.2");
    const std::size_t n = cmds.size();
    cmds.insert(
        cmds.end(),
        {e2e::kUntilGameStarted, "get tutorialHold.text.enabled", "get tutorialHoldJapanese.text.enabled",
         "get tutorialHoldJapanese.activeInHierarchy", "get tutorialPicture.image.enabled"});
    auto r = console.run(cmds, std::string("--lang ") + lang);
    ASSERT_EQ(r.exitCode, 0) << r.all();
    EXPECT_EQ(r.value(n + 1), japanese ? "false" : "true");
    EXPECT_EQ(r.value(n + 2), japanese ? "true" : "false");
    EXPECT_EQ(r.value(n + 3), "true");
    EXPECT_EQ(r.value(n + 4), "true");
  }
}

}  // namespace

// From the start tap on, nothing of the start screen may open over the game: its panels go with
// the tap, so a press already on RECORDS, later clicks where RECORDS and the replay buttons
// were, and the caption over the star row all come to nothing while the ready delay runs.
TEST(StartWindowsE2E, TheStartTapClearsTheStartScreenSoNothingOpensOverTheGame) {
  Console console("windows-start-tap");
  // At 1080 x 1920 a reference unit is a pixel: RECORDS sits at (210, 180), the three replay
  // buttons at (500, 180), (730, 180) and (960, 180).
  auto r = console.run({"store int FastPlayFlag 0",
                        "store int isEndroll 3",
                        "store save",
                        e2e::kUntilGameStarted,
                        "expect bestScoreButton.activeInHierarchy == true",
                        "expect endrollButton3.activeInHierarchy == true",
                        "down 210 180 #1",
                        "frames 1",
                        "tap 540 960",
                        "frames 1",
                        "expect startTextObject.active == true",
                        "expect startUIObjectAll.active == false",
                        "expect totalStarNumObject.activeInHierarchy == false",
                        "up 210 180 #1",
                        "frames 1",
                        "tap 210 180",
                        "frames 1",
                        "tap 500 180",
                        "frames 1",
                        "tap 730 180",
                        "frames 1",
                        "tap 960 180",
                        "frames 2",
                        "expect bestScoreWindowObject.active == false",
                        "expect LoadingPanel.active == false",
                        "expect GameManeger.GameScript.gameReadyFlag == false",
                        "until GameManeger.GameScript.gameReadyFlag == true max 200",
                        "frames 1",
                        "expect scene.name == GameScene",
                        "expect targetClickHanteiObject.active == true"},
                       "--screen 1080x1920");
  EXPECT_EQ(r.exitCode, 0) << r.all();
}
