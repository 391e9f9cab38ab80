// A pointer storm over the real game: random presses, drags, holds and releases anywhere on the
// screen and on every control, for a bounded number of frames, with the controller read through
// the console all along. The sanitizer build (CI) turns any use of a freed object or undefined
// behaviour into a failure; every build checks that the storm reached the screens it should and
// that the game stayed whole.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/console.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace {

constexpr int kFrames = 6000;  // a hundred seconds of play at sixty frames a second
constexpr int kWidth = 1080, kHeight = 1920;

// The controls of every screen: start panels, arrows, the target, results, windows and dialogs.
// The start screen's own controls are listed thrice: one press anywhere else starts a game and
// ends that screen.
constexpr std::array kControls = {
    "gameStartHanteiPanel",    "gameStartHanteiPanelsyokai",
    "yajirushiLeft",           "yajirushiLeft",
    "yajirushiLeft",           "yajirushiRight",
    "yajirushiRight",          "yajirushiRight",
    "bestScoreButton",         "bestScoreButton",
    "bestScoreButton",         "bestScoreCloseButton",
    "targetClickHanteiObject", "restartHanteiObject1",
    "restartHanteiObject2",    "restartHanteiObject3",
    "shareButtonObject",       "reviewYesButton",
    "reviewNoButton",          "tutorialYesButton",
    "tutorialNoButton",
};

// The controller's references and state, read as the console reads them.
constexpr std::array kReads = {
    "GameManeger.GameScript.particle",       "GameManeger.GameScript.EnemyModel",
    "GameManeger.GameScript.particles",      "GameManeger.GameScript.EnemyModelScript",
    "GameManeger.GameScript.EnemyModelDemo", "GameManeger.GameScript.totalStarNum",
    "GameManeger.GameScript.selectedStage",
};

class Storm {
 public:
  explicit Storm(const std::filesystem::path& data) : console_(options(data)) {}

  std::string run(const std::string& command) {
    ++commands_;
    const std::string answer = console_.execute(command).value_or("<no answer>");
    if (answer.rfind("ok", 0) != 0 && answer.rfind("error: ", 0) != 0) ++malformed_;
    return answer;
  }
  std::string value(const std::string& path) {
    const std::string answer = run("get " + path);
    return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : "";
  }

  int commands_ = 0;
  int malformed_ = 0;

 private:
  static app::Options options(const std::filesystem::path& data) {
    app::Options o;
    o.headless = true;
    o.dataDir = data;
    o.seed = 7;
    return o;
  }
  app::Console console_;
};

TEST(PointerStorm, RandomPointersOverEveryScreenLeaveTheGameWhole) {
  support::TempFolder folder;
  Storm storm(folder.path() / "data");
  std::mt19937 rng(20261223);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto anywhere = [&] {
    std::uniform_int_distribution<int> x(-40, kWidth + 40), y(-40, kHeight + 40);
    return std::to_string(x(rng)) + " " + std::to_string(y(rng));
  };
  // One of the controls shown now, so that every screen's controls get their share of presses.
  auto control = [&] {
    std::vector<std::string> shown;
    for (const char* name : kControls)
      if (storm.value(std::string(name) + ".activeInHierarchy") == "true") shown.push_back(name);
    if (shown.empty()) return anywhere();
    return shown[std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(rng)];
  };

  // Stars on the first stages, so that the arrows have stages to step to, and a returning
  // player's start screen from the first frame: its buttons go with the first start tap.
  for (int n = 1; n <= 20; ++n) storm.run("store int StageAverageStar" + std::to_string(n) + " 3");
  storm.run("store int FastPlayFlag 0");
  storm.run("store save");
  std::set<std::string> stages;
  int gameFrames = 0, windowFrames = 0, frame = 0;
  bool down = false;
  int holdLeft = 0;
  while (frame < kFrames) {
    if (!down && chance(0.25)) {
      // Presses land on a shown control most of the time, anywhere else otherwise.
      storm.run("down " + (chance(0.85) ? control() : anywhere()));
      down = true;
      holdLeft = chance(0.3) ? std::uniform_int_distribution<int>(60, 150)(rng)
                             : std::uniform_int_distribution<int>(0, 8)(rng);
    } else if (down && holdLeft-- <= 0) {
      storm.run(chance(0.7) ? "up" : "up " + anywhere());
      down = false;
    } else if (down && chance(0.2)) {
      storm.run("move " + anywhere());
    }
    storm.run("frames 1");
    ++frame;
    if (frame % 10 == 0) {
      for (const char* path : kReads) storm.value(path);
      if (storm.value("GameManeger.GameScript.gameStartFlag") == "true") ++gameFrames;
      if (storm.value("bestScoreWindowObject.activeInHierarchy") == "true") ++windowFrames;
      stages.insert(storm.value("GameManeger.GameScript.selectedStage"));
    }
    if (frame % 200 == 0) storm.run("dump GameManeger");
  }
  if (down) storm.run("up");
  storm.run("frames 2");

  EXPECT_EQ(storm.malformed_, 0);
  EXPECT_EQ(storm.value("scene.name"), "GameScene");
  // The storm went where it should: games, the records window, and more than one stage.
  EXPECT_GT(gameFrames, 0);
  EXPECT_GT(windowFrames, 0);
  EXPECT_GT(stages.size(), 1u) << "the selection never moved";
  const int stage = std::stoi(storm.value("GameManeger.GameScript.selectedStage"));
  EXPECT_GE(stage, 1);
  EXPECT_LE(stage, 300);
  EXPECT_EQ(storm.value("store.int.SlectedStage"), std::to_string(stage));
}

}  // namespace
