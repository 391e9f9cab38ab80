// Keyboard and pad play on the real game scene: a key is a pointer pressed where the screen
// offers its action and released there, so it plays by the same rules as a tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "game/game_script.h"
#include "game/timing_calibration.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/event_log.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "support/temp_folder.h"

namespace {

using platform::KeyAction;
using platform::KeyEvent;
using platform::Vec2;
using K = platform::PointerEvent::Kind;

constexpr int kSpace = 1, kLeft = 4, kRight = 5, kEscape = 6;

// The game on a fresh data folder, past the first run, on a stage with every star it needs.
struct KeyGame {
  support::TempFolder temp{"keys"};
  std::filesystem::path folder = temp.path();
  std::unique_ptr<platform::Engine> engine;

  // `tipSeen`: the one-time tip window was shown before (else it opens at this star total).
  explicit KeyGame(int stage = 10, bool tipSeen = true) {
    platform::EngineConfig cfg;
    cfg.dataFolder = folder;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    // The review request is the desktop's, wherever the test runs (the web page makes it only
    // where its settings name a page).
    engine->device().webAddressesOnly = false;
    content::registerAll(*engine);
    engine->store().setInt("FastPlayFlag", 0);
    engine->store().setInt("SlectedStage", stage);
    if (tipSeen) engine->store().setInt("FastTutorialFlag", 1);
    for (int n = 1; n <= 100; ++n) engine->store().setInt("StageAverageStar" + std::to_string(n), 3);
    engine->store().save();
    engine->loadScene(0);
    toNewGameScene(nullptr);
  }
  // Runs frames through the loading scene until a game scene other than `old` runs.
  void toNewGameScene(const game::GameScript* old) {
    for (int i = 0; i < 600 && !(engine->activeSceneName() == "GameScene" && controller() != old); ++i)
      frames(1);
    ASSERT_EQ(engine->activeSceneName(), "GameScene");
    frames(2);
  }
  game::GameScript* controller() {
    platform::GameObject* gm = engine->scene() ? engine->scene()->find("GameManeger") : nullptr;
    return gm ? gm->getComponent<game::GameScript>() : nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60);
  }
  game::GameScript& g() { return *engine->scene()->find("GameManeger")->getComponent<game::GameScript>(); }
  platform::GameObject* find(const std::string& name) { return engine->scene()->findAny(name); }
  Vec2 centreOf(const std::string& name) {
    platform::Vec3 p = find(name)->transform().position();
    return {p.x, p.y};
  }
  bool shown(const std::string& name) { return find(name)->activeInHierarchy(); }
  void key(KeyAction a, int source, bool down, std::optional<double> offset = std::nullopt) {
    std::optional<double> at;
    if (offset) at = engine->frameStartTime() + *offset;
    engine->input().push(KeyEvent{a, source, down, at});
  }
  void press(KeyAction a, int source) {
    key(a, source, true);
    frames(1);
    key(a, source, false);
    frames(1);
  }
  void tapAt(Vec2 at) {
    engine->input().push({K::Down, at});
    frames(1);
    engine->input().push({K::Up, at});
    frames(1);
  }
  // Starts a game and runs to the countdown's last frame before `value` or below.
  void toCountdown(float value) {
    press(KeyAction::Tap, kSpace);
    for (int i = 0; i < 400 && !g().gameReadyFlag; ++i) frames(1);
    ASSERT_TRUE(g().gameReadyFlag);
    const float step = static_cast<float>(1.0 / 60) * g().TimeSpeed;
    for (int i = 0; i < 400 && g().totalTime - step > value; ++i) frames(1);
  }
};

TEST(KeyPlay, SpaceDuringTheCountdownIsJudgedLikeATapOnTheTargetsCentre) {
  struct Case {
    const char* name;
    float near;                    // the countdown's value the tap is made near
    std::optional<double> offset;  // into the frame
  };
  const Case cases[] = {{"as the frame hears it", 0.3f, std::nullopt},
                        {"inside the frame", 0.02f, 0.009},
                        {"late", -0.4f, 0.004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyGame byPointer, byKey;
    byPointer.toCountdown(c.near);
    byKey.toCountdown(c.near);
    ASSERT_EQ(byPointer.g().totalTime, byKey.g().totalTime);
    Vec2 centre = byPointer.centreOf("targetObject");
    std::optional<double> at;
    if (c.offset) at = byPointer.engine->frameStartTime() + *c.offset;
    byPointer.engine->input().push({K::Down, centre, 0, at});
    byKey.key(KeyAction::Tap, kSpace, true, c.offset);
    byPointer.frames(1);
    byKey.frames(1);
    ASSERT_EQ(byKey.g().StageCount, 1) << "the key was not judged";
    EXPECT_EQ(byKey.g().totalTime, byPointer.g().totalTime);
    EXPECT_EQ(byKey.find("scoreTextObject")->getComponent<platform::Text>()->text,
              byPointer.find("scoreTextObject")->getComponent<platform::Text>()->text);
    for (const char* label :
         {"ui_fantastic", "ui_amageing", "ui_great", "ui_good", "ui_tooArly", "ui_tooLate"})
      EXPECT_EQ(byKey.shown(label), byPointer.shown(label)) << label;
    // The same knock-out: pushed from the same point with the same force.
    byPointer.frames(1);
    byKey.frames(1);
    platform::Vec3 a = byPointer.g().EnemyModel[0]->getComponent<platform::RigidBody>()->velocity();
    platform::Vec3 b = byKey.g().EnemyModel[0]->getComponent<platform::RigidBody>()->velocity();
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
    EXPECT_GT(a.length(), 0.f);
  }
}

TEST(KeyPlay, AHeldRightKeyStepsLikeAHeldRightArrow) {
  KeyGame byPointer(40), byKey(40);
  byPointer.engine->input().push({K::Down, byPointer.centreOf("yajirushiRight")});
  byKey.key(KeyAction::Right, kRight, true);
  std::vector<int> pointerStages, keyStages;
  for (int i = 0; i < 100; ++i) {
    byPointer.frames(1);
    byKey.frames(1);
    pointerStages.push_back(byPointer.g().selectedStage);
    keyStages.push_back(byKey.g().selectedStage);
  }
  EXPECT_EQ(keyStages, pointerStages);
  EXPECT_TRUE(byKey.shown("gpreviewAll"));
  byPointer.engine->input().push({K::Up, byPointer.centreOf("yajirushiRight")});
  byKey.key(KeyAction::Right, kRight, false);
  byPointer.frames(1);
  byKey.frames(1);
  EXPECT_EQ(byKey.g().selectedStage, byPointer.g().selectedStage);
  EXPECT_GT(byKey.g().selectedStage, 42) << "the hold made no fast steps";
  EXPECT_FALSE(byKey.shown("gpreviewAll"));
  EXPECT_EQ(byKey.find("yajirushiRight")->transform().localScale(),
            byPointer.find("yajirushiRight")->transform().localScale());
}

TEST(KeyPlay, KeyRepeatAddsNothing) {
  KeyGame game(40);
  game.engine->events().drain();
  game.key(KeyAction::Right, kRight, true);
  game.frames(3);
  for (int r = 0; r < 5; ++r) {
    game.key(KeyAction::Right, kRight, true);  // the desktop's repeat, had it come through
    game.frames(2);
  }
  game.key(KeyAction::Right, kRight, false);
  game.frames(1);
  EXPECT_EQ(game.g().selectedStage, 41) << "one press, one step";
  int sounds = 0;
  const platform::Json events = game.engine->events().drain();
  for (const platform::Json& e : events.asArray())
    if (e.find("type")->scalarText() == "sound" && e.find("source")->scalarText() == "seStageSelect" &&
        e.find("action")->scalarText() == "play")
      ++sounds;
  EXPECT_EQ(sounds, 1);
  // A second key that taps (Enter beside Space) is a press of its own.
  game.key(KeyAction::Right, kRight, true);
  game.key(KeyAction::Right, kRight + 100, true);
  game.frames(1);
  EXPECT_EQ(game.engine->input().heldPointers().size(), 2u);
  game.key(KeyAction::Right, kRight, false);
  game.key(KeyAction::Right, kRight + 100, false);
  game.frames(1);
  EXPECT_FALSE(game.engine->input().held());
}

TEST(KeyPlay, TheKeyboardAlonePlaysAWholeGameAndStartsTheNext) {
  KeyGame game(10, false);
  // The tip window opens first: Space presses its OK.
  ASSERT_TRUE(game.shown("tutorialWindowObject"));
  game.press(KeyAction::Tap, kSpace);
  game.frames(1);
  EXPECT_FALSE(game.shown("tutorialWindowObject"));
  EXPECT_FALSE(game.g().gameStartFlag);
  // The records window: Space and Escape both close it; the arrows turn its page, and step no
  // stage while it is open.
  game.tapAt(game.centreOf("bestScoreButton"));
  ASSERT_TRUE(game.shown("bestScoreWindowObject"));
  game.press(KeyAction::Right, kRight);
  EXPECT_EQ(game.g().selectedStage, 10);
  EXPECT_TRUE(game.shown("bestScoreWindowObject"));
  EXPECT_TRUE(game.shown("bestScoreTimingPage"));
  game.press(KeyAction::Left, kLeft);
  EXPECT_FALSE(game.shown("bestScoreTimingPage"));
  EXPECT_EQ(game.g().selectedStage, 10);
  game.press(KeyAction::Close, kEscape);
  EXPECT_FALSE(game.shown("bestScoreWindowObject"));
  game.tapAt(game.centreOf("bestScoreButton"));
  game.press(KeyAction::Tap, kSpace);
  EXPECT_FALSE(game.shown("bestScoreWindowObject"));
  EXPECT_FALSE(game.g().gameStartFlag) << "the key that closed the window also started a game";
  // Escape with no window open does nothing.
  game.press(KeyAction::Close, kEscape);
  EXPECT_FALSE(game.g().gameStartFlag);
  // Choose a stage with the arrow keys, then play five attempts with Space.
  game.press(KeyAction::Right, kRight);
  EXPECT_EQ(game.g().selectedStage, 11);
  game.toCountdown(0.05f);
  for (int attempt = 1; attempt <= 5; ++attempt) {
    SCOPED_TRACE(attempt);
    if (attempt > 1) {
      for (int i = 0; i < 2000 && game.g().rendaBoushi != 0; ++i) game.frames(1);
      const float step = static_cast<float>(1.0 / 60) * game.g().TimeSpeed * game.engine->time().timeScale();
      for (int i = 0; i < 600 && game.g().totalTime - step > 0.05f; ++i) game.frames(1);
    }
    game.press(KeyAction::Tap, kSpace);
    EXPECT_EQ(game.g().StageCount, attempt);
  }
  for (int i = 0; i < 2000 && !game.g().gameClearFlag; ++i) game.frames(1);
  ASSERT_TRUE(game.g().gameClearFlag);
  // Space on the result restarts: a new game on the same stage, whose keys work again.
  const game::GameScript* finished = &game.g();
  game.press(KeyAction::Tap, kSpace);
  game.toNewGameScene(finished);
  EXPECT_FALSE(game.g().gameClearFlag);
  EXPECT_FALSE(game.g().gameStartFlag);
  EXPECT_EQ(game.g().selectedStage, 11);
  // With this star total a cleared game opens the review request: the arrows cannot reach
  // through it, and Escape answers it LATER, without a store page.
  ASSERT_TRUE(game.shown("reviewWindowObject"));
  game.press(KeyAction::Right, kRight);
  EXPECT_EQ(game.g().selectedStage, 11) << "the arrows went through the open window";
  game.press(KeyAction::Close, kEscape);
  game.frames(1);
  EXPECT_FALSE(game.shown("reviewWindowObject"));
  const platform::Json events = game.engine->events().drain();
  for (const platform::Json& e : events.asArray()) EXPECT_NE(e.find("type")->scalarText(), "openUrl");
  game.press(KeyAction::Right, kRight);
  EXPECT_EQ(game.g().selectedStage, 12);
}

// The calibration by keys: Space taps at the key's own moment, Escape leaves at any point; and no
// calibration opens once a game has started.
TEST(KeyPlay, SpaceTapsTheCalibrationAndEscapeLeavesIt) {
  KeyGame game;
  auto& cal = *game.find("TimingCalibration")->getComponent<game::TimingCalibration>();
  game.tapAt(game.centreOf("timingButton"));
  ASSERT_EQ(cal.state(), game::TimingCalibration::State::Counting);
  const float rate = cal.speed * static_cast<float>(1.0 / 60);
  for (int i = 0; i < 600 && cal.value() - rate > 0; ++i) game.frames(1);
  // Pressed half a frame after the last frame began: judged there, not at the next frame.
  const float expected = cal.value() - 0.5f * rate;
  game.key(KeyAction::Tap, kSpace, true, 0.5 / 60);
  game.frames(1);
  game.key(KeyAction::Tap, kSpace, false);
  game.frames(1);
  ASSERT_EQ(cal.taps().size(), 1u);
  EXPECT_NEAR(cal.taps()[0], expected, 1e-5f);
  EXPECT_FALSE(game.g().gameStartFlag);
  game.press(KeyAction::Close, kEscape);
  EXPECT_EQ(cal.state(), game::TimingCalibration::State::Closed);
  EXPECT_FALSE(game.shown("timingCalibrationObject"));

  // The start tap takes the control away; asked for anyway, the calibration stays shut.
  game.press(KeyAction::Tap, kSpace);
  ASSERT_TRUE(game.g().gameStartFlag);
  EXPECT_FALSE(game.shown("timingButton"));
  cal.open();
  EXPECT_EQ(cal.state(), game::TimingCalibration::State::Closed);
  EXPECT_FALSE(game.shown("timingCalibrationObject"));
}

}  // namespace
