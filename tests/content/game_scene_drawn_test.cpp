// The game scene drawn in a real GL context: the start screen, the countdown's ring, a judged tap
// with its grade label, and the result. Each frame is left in the build's artifacts/ folder.
#include <gtest/gtest.h>

#include "content/content.h"
#include "game/game_script.h"
#include "platform/device.h"
#include "platform/settings_store.h"
#include "support/window_fixture.h"

namespace {

using windowtest::Picture;
using windowtest::Rgb;

class GameFrames : public windowtest::WindowTest {
 protected:
  game::GameScript* g = nullptr;

  void startGame() {
    open(540, 960);
    content::registerAll(engine());
    engine().store().setInt("FastPlayFlag", 0);
    engine().store().setInt("SlectedStage", 23);
    ASSERT_TRUE(engine().loadScene("GameScene"));
    frames(3);
    g = engine().scene()->find("GameManeger")->getComponent<game::GameScript>();
    ASSERT_NE(g, nullptr);
  }
  platform::Rect rectOf(const char* name) {
    return engine().scene()->findAny(name)->getComponent<platform::UIRect>()->screenRect();
  }
  void press(const char* name) {
    platform::Vec3 p = engine().scene()->findAny(name)->transform().position();
    engine().input().push({platform::PointerEvent::Kind::Down, {p.x, p.y}});
    frames(1);
    engine().input().push({platform::PointerEvent::Kind::Up, {p.x, p.y}});
  }
  // Runs the game without drawing until the condition holds: only the frames looked at are drawn.
  template <class Cond>
  void runUntil(Cond cond, int max = 1000) {
    face().detach();
    for (int i = 0; i < max && !cond(); ++i) engine().frame(windowtest::kFrame);
    face().attach(engine());
    ASSERT_TRUE(cond());
  }
  // Pixels of a text's box that carry its colour: its glyphs were drawn.
  int inked(const Picture& p, const char* name) {
    auto* text = engine().scene()->findAny(name)->getComponent<platform::Text>();
    return p.countNear(rectOf(name), windowtest::rgbOf(text->color), 40);
  }
};

// A window more than twice as tall as wide keeps the phone collider, though the game's own
// screen is the letterboxed 9:16 picture inside it.
TEST_F(GameFrames, ThePhoneShapeFollowsTheWindowsDrawableSize) {
  open(540, 1200);
  content::registerAll(engine());
  ASSERT_TRUE(engine().loadScene("GameScene"));
  frames(1);
  EXPECT_EQ(engine().device().screenHeight(), 960);
  EXPECT_EQ(engine().device().displayHeight(), 1200);
  EXPECT_TRUE(engine().scene()->findAny("phoneCollider")->activeSelf());
}

TEST_F(GameFrames, StartScreenCountdownKnockOutAndResult) {
  startGame();
  Picture start = frames(1);
  start.save(testName() + ".start");
  EXPECT_GT(inked(start, "stageNumObject"), 200) << "the stage title is not drawn";
  EXPECT_GT(inked(start, "bestAverageScoreObject"), 100) << "the record is not drawn";

  press("gameStartHanteiPanel");
  runUntil([&] { return g->gameReadyFlag; });
  runUntil([&] { return g->totalTime <= 1.f; });
  Picture countdown = frames(1);
  countdown.save(testName() + ".countdown");
  // The ring's band, drawn in its image's colour, at its radius above its centre.
  platform::Rect ring = rectOf("UIobjCountRing");
  const float cx = ring.x + ring.w / 2, cy = ring.y + ring.h / 2, radius = ring.h / 2 * 0.92f;
  Rgb ringColour =
      windowtest::rgbOf(engine().scene()->findAny("UIobjCountRing")->getComponent<platform::Image>()->color);
  EXPECT_TRUE(windowtest::near(countdown.at(cx, cy + radius), ringColour, 40))
      << countdown.at(cx, cy + radius).r << "," << countdown.at(cx, cy + radius).g << ","
      << countdown.at(cx, cy + radius).b;
  // Well inside the ring there is no band.
  EXPECT_FALSE(windowtest::near(countdown.at(cx + radius * 0.6f, cy + radius * 0.6f), ringColour, 10));

  runUntil([&] { return g->totalTime <= 0.02f; });
  press("targetObject");
  Picture hit = frames(3);
  hit.save(testName() + ".knockout");
  const char* label = g->ui_fantastic->activeSelf() ? "ui_fantastic" : "ui_amageing";
  ASSERT_TRUE(engine().scene()->findAny(label)->activeSelf());
  EXPECT_GT(inked(hit, label), 300) << "the grade label is not drawn";
  EXPECT_GT(inked(hit, "scoreTextObject"), 200) << "the score text is not drawn";

  for (int attempt = 1; attempt < 5; ++attempt) {
    runUntil([&] { return g->rendaBoushi == 0; }, 2000);
    runUntil([&] { return g->totalTime <= 0.2f; });
    press("targetObject");
  }
  runUntil([&] { return g->gameClearFlag; }, 2000);
  for (int i = 0; i < 20; ++i) engine().frame(windowtest::kFrame);
  Picture result = frames(1);
  result.save(testName() + ".result");
  EXPECT_GT(inked(result, "averageKirokuScoreObject"), 300) << "the average is not drawn";
  EXPECT_GT(inked(result, "bestKirokuScoreObject"), 300) << "the best is not drawn";
}

}  // namespace
