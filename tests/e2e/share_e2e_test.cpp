// The result screen's share button through the console on the real game scene: the old
// capture deleted, a new one captured, and the share opened with the text and the picture only
// once the new file exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

// A returning player (windows seen) plays one whole game to the result screen.
std::vector<std::string> clearedGame() {
  std::vector<std::string> cmds = {"store int FastPlayFlag 0",
                                   "store int FastTutorialFlag 1",
                                   "store int FastReviewFlag 1",
                                   "store save",
                                   e2e::kUntilGameStarted,
                                   "tap gameStartHanteiPanel",
                                   "until GameManeger.GameScript.gameReadyFlag == true max 300"};
  for (int k = 0; k < 5; ++k) {
    cmds.push_back("until GameManeger.GameScript.totalTime <= 0.05 max 600");
    cmds.push_back("tap targetObject");
    cmds.push_back(k < 4 ? "until GameManeger.GameScript.rendaBoushi == 0 max 1200"
                         : "until GameManeger.GameScript.gameClearFlag == true max 1200");
  }
  cmds.push_back("frames 120");
  return cmds;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> eventsOfType(const std::string& events, const std::string& type) {
  std::vector<std::string> out;
  const std::regex one("\\{\"type\":\"" + type + "\"[^}]*\\}");
  for (auto it = std::sregex_iterator(events.begin(), events.end(), one); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

TEST(ShareE2E, ThePressDeletesCapturesAndSharesTheNewPictureWithTheText) {
  Console console("share");
  auto cmds = clearedGame();
  const std::size_t n = cmds.size();
  const std::string data = (console.folder() / "data").string();
  cmds.insert(cmds.end(), {
                              "expect shareButtonObject.image.enabled == true",
                              "events",  // n+1: the game
                              // An old capture lying there must not be shared in the new one's place.
                              "tap shareButtonObject",
                              "events",  // n+3: the frame of the press
                              "frames 1",
                              "events",  // n+5: the next frame
                              // Two quick presses: two shares, each of its own capture.
                              "tap shareButtonObject", "tap shareButtonObject", "frames 2",
                              "events",  // n+9
                          });
  // A capture from an earlier share is in the data folder before the game starts.
  std::filesystem::create_directories(console.folder() / "data");
  std::ofstream(console.folder() / "data" / "image.png") << "an old capture";
  auto r = console.run(cmds);
  ASSERT_EQ(r.exitCode, 0) << r.all();
  const std::string image = data + "/image.png";
  const std::string press = r.value(n + 3), next = r.value(n + 5), twice = r.value(n + 9);
  // The press: the old file deleted, then the capture asked for and written at the end of the
  // frame; the share waits for the next frame's test.
  auto deletes = eventsOfType(press, "deleteFile");
  ASSERT_EQ(deletes.size(), 1u) << press;
  EXPECT_NE(deletes[0].find("\"path\":\"" + image + "\""), std::string::npos) << deletes[0];
  EXPECT_LT(press.find("deleteFile"), press.find("captureRequest")) << press;
  ASSERT_EQ(eventsOfType(press, "capture").size(), 1u) << press;
  EXPECT_NE(eventsOfType(press, "capture")[0].find("\"ok\":true"), std::string::npos);
  EXPECT_TRUE(eventsOfType(press, "share").empty()) << press;
  auto shares = eventsOfType(next, "share");
  ASSERT_EQ(shares.size(), 1u) << next;
  EXPECT_NE(shares[0].find("\"text\":\"#Brakkon\""), std::string::npos) << shares[0];
  EXPECT_NE(shares[0].find("\"link\":\"\""), std::string::npos) << shares[0];
  EXPECT_NE(shares[0].find("\"image\":\"" + image + "\""), std::string::npos) << shares[0];
  EXPECT_NE(shares[0].find("\"ok\":true"), std::string::npos) << shares[0];
  // The copy a person finds is the new capture, not the old file.
  std::smatch saved;
  ASSERT_TRUE(std::regex_search(shares[0], saved, std::regex("\"savedAs\":\"([^\"]+)\"")));
  EXPECT_NE(readAll(saved[1].str()).substr(0, 4), "an o");
  EXPECT_EQ(readAll(saved[1].str()).substr(1, 3), "PNG");

  EXPECT_EQ(eventsOfType(twice, "deleteFile").size(), 2u) << twice;
  EXPECT_EQ(eventsOfType(twice, "capture").size(), 2u) << twice;
  EXPECT_EQ(eventsOfType(twice, "share").size(), 2u) << twice;
}

TEST(ShareE2E, TheShareButtonDoesNothingBeforeAGameIsCleared) {
  Console console("share-start");
  auto r =
      console.run({"store int FastPlayFlag 0", "store int FastTutorialFlag 1", "store int FastReviewFlag 1",
                   "store save", e2e::kUntilGameStarted, "expect shareButtonObject.image.enabled == false",
                   "events", "tap shareButtonObject", "frames 3", "events"});
  ASSERT_EQ(r.exitCode, 0) << r.all();
  EXPECT_TRUE(eventsOfType(r.value(9), "captureRequest").empty()) << r.value(9);
  EXPECT_TRUE(eventsOfType(r.value(9), "share").empty()) << r.value(9);
}

}  // namespace
