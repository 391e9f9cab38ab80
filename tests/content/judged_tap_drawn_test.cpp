// The countdown's numerals and the miss mark read against their own dark backing wherever the
// target stands; once a tap is judged the target gives way to the knock-out, and the hit's
// spikes flash only for a moment. Frames are left in the build's artifacts/ folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/content.h"
#include "content/text_rim.h"
#include "game/game_script.h"
#include "platform/settings_store.h"
#include "support/window_fixture.h"

namespace {

using windowtest::Picture;
using windowtest::Rgb;

double luminance(const Rgb& c) {
  auto lin = [](int v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class CaptionFrames : public windowtest::WindowTest {};

class JudgedTapFrames : public windowtest::WindowTest {
 protected:
  game::GameScript* g = nullptr;

  void startGame(int w, int h, int stage) {
    open(w, h);
    content::registerAll(engine());
    engine().store().setInt("FastPlayFlag", 0);
    engine().store().setInt("SlectedStage", stage);
    ASSERT_TRUE(engine().loadScene("GameScene"));
    frames(3);
    g = engine().scene()->find("GameManeger")->getComponent<game::GameScript>();
    ASSERT_NE(g, nullptr);
    press("gameStartHanteiPanel");
  }
  platform::GameObject* object(const char* name) { return engine().scene()->findAny(name); }
  platform::Rect rectOf(const char* name) {
    return object(name)->getComponent<platform::UIRect>()->screenRect();
  }
  void press(const char* name) {
    platform::Vec3 p = object(name)->transform().position();
    engine().input().push({platform::PointerEvent::Kind::Down, {p.x, p.y}});
    frames(1);
    engine().input().push({platform::PointerEvent::Kind::Up, {p.x, p.y}});
  }
  template <class Cond>
  void runUntil(Cond cond, int max = 1500) {
    face().detach();
    for (int i = 0; i < max && !cond(); ++i) engine().frame(windowtest::kFrame);
    face().attach(engine());
    ASSERT_TRUE(cond());
  }
  // The lightest pixel of a mark's box (its lettering), against the backing just around the
  // lettering: points on the backing beside the lettering, left and right of the middle.
  // Returns the worst contrast ratio.
  double worstContrast(const Picture& p, const char* mark) {
    platform::Rect box = rectOf(mark);
    double ink = 0;
    for (int y = static_cast<int>(box.y); y < box.y + box.h; ++y)
      for (int x = static_cast<int>(box.x); x < box.x + box.w; ++x)
        ink = std::max(ink, luminance(p.at(x, y)));
    platform::Rect backing = rectOf("UIobjCountBacking");
    const float cx = backing.x + backing.w / 2, cy = backing.y + backing.h / 2, r = backing.w / 2 * 0.9f;
    double worst = 1e9;
    for (float side : {1.f, -1.f}) worst = std::min(worst, contrast(ink, luminance(p.at(cx + side * r, cy))));
    return worst;
  }
};

// Several stages and both sizes: the target lands on different spots of different scenes.
struct Spot {
  int w, h, stage;
};

class NumeralContrast : public JudgedTapFrames, public ::testing::WithParamInterface<Spot> {};

TEST_P(NumeralContrast, NumeralsAndMissMarkKeepContrastAgainstTheirBacking) {
  const Spot c = GetParam();
  startGame(c.w, c.h, c.stage);
  runUntil([&] { return g->gameReadyFlag && g->totalTime < 2.5f; });
  for (int k = 3; k >= 0; --k) {
    runUntil([&] { return g->totalTime <= static_cast<float>(k) - 0.2f; });
    Picture p = frames(1);
    const std::string name = "UIobjCount" + std::to_string(k);
    ASSERT_TRUE(object(name.c_str())->activeInHierarchy()) << name;
    p.save(testName() + "." + name);
    EXPECT_GE(worstContrast(p, name.c_str()), 4.5) << name;
  }
  runUntil([&] { return g->totalTime <= -1.5f; });
  Picture miss = frames(1);
  miss.save(testName() + ".miss");
  ASSERT_TRUE(object("UIobjCountMiss")->activeInHierarchy());
  EXPECT_GE(worstContrast(miss, "UIobjCountMiss"), 3.0) << "the miss mark";
}

INSTANTIATE_TEST_SUITE_P(Spots, NumeralContrast,
                         ::testing::Values(Spot{540, 960, 1}, Spot{1080, 1920, 37}, Spot{540, 960, 77}),
                         [](const auto& suite) {
                           return "stage" + std::to_string(suite.param.stage) + "_" +
                                  std::to_string(suite.param.w);
                         });

TEST_F(JudgedTapFrames, TheTargetGivesWayOnceATapIsJudged) {
  startGame(540, 960, 23);
  runUntil([&] { return g->gameReadyFlag && g->totalTime <= 0.3f; });
  const platform::Rect target = rectOf("targetFace");
  const Rgb bullseyeRed = windowtest::rgbOf({0.92f, 0.12f, 0.1f, 1});
  auto redInTarget = [&](const Picture& p) { return p.countNear(target, bullseyeRed, 40); };
  Picture before = frames(1);
  EXPECT_GT(redInTarget(before), 200) << "the bullseye is not drawn before the tap";
  press("targetObject");
  Picture hit = frames(1);
  hit.save(testName() + ".hit");
  EXPECT_TRUE(g->rendaBoushi != 0) << "the tap was not judged";
  EXPECT_FALSE(object("targetFace")->activeInHierarchy());
  EXPECT_LT(redInTarget(hit), 20) << "the bullseye is still drawn after the tap";
  // The game's own objects keep their states: the judged count stays as the game left it.
  EXPECT_TRUE(object("UIobjCount0")->activeSelf() || object("UIobjCount1")->activeSelf());
  auto burstShown = [&] {
    for (int k = 0; k < 5; ++k) {
      auto* fx = object(("punchEffectObject" + std::to_string(k)).c_str());
      if (fx->activeSelf() && fx->findChild("Burst")->activeSelf()) return true;
    }
    return false;
  };
  EXPECT_TRUE(burstShown()) << "the hit's flash is not shown";
  frames(30);
  EXPECT_FALSE(burstShown()) << "the hit's spikes stay over the knock-out";
  // The next attempt brings the target back.
  runUntil([&] { return g->rendaBoushi == 0 && g->gameReadyFlag; }, 3000);
  frames(2);
  EXPECT_TRUE(object("targetFace")->activeInHierarchy());
}

// A game lost without a punch: the target is gone from the loss screen, and the screen says why.
TEST_F(JudgedTapFrames, TheLossScreenSaysNoPunchCame) {
  startGame(540, 960, 23);
  runUntil([&] { return g->gameClearFlag; }, 3000);
  Picture lost = frames(2);
  lost.save(testName());
  EXPECT_FALSE(object("targetFace")->activeInHierarchy());
  platform::GameObject* hint = object("defeatHint");
  ASSERT_TRUE(hint->activeInHierarchy());
  EXPECT_GT(lost.countNear(rectOf("defeatHint"),
                           windowtest::rgbOf(hint->getComponent<platform::Text>()->color), 40),
            300)
      << "the hint is not drawn";
}

// A light caption over light scenery: with its rim it keeps dark pixels hugging its letters, so
// it reads; without, the same caption leaves none.
TEST_F(CaptionFrames, LightCaptionsCarryADarkRim) {
  open(540, 960);
  const platform::Color sky{0.85f, 0.85f, 0.82f, 1};
  show([&](platform::Scene& s) {
    windowtest::addCamera(s, {}, sky);
    platform::GameObject* canvas = windowtest::addCanvas(s);
    for (auto [name, y] : {std::pair{"Rimmed", 400.f}, {"Bare", -400.f}}) {
      platform::GameObject* go = s.createObject(name, canvas);
      go->transform().setLocalPosition({0, y, 0});
      go->addComponent<platform::UIRect>()->size = {1000, 200};
      auto* t = go->addComponent<platform::Text>();
      t->text = "TOO LATE";
      t->fontSize = 120;
      t->bold = true;
      t->color = {0.75f, 0.75f, 0.8f, 1};
      if (std::string(name) == "Rimmed") content::giveRim(*t);
    }
  });
  Picture p = frames(1);
  p.save(testName());
  auto dark = [&](const char* name) {
    platform::Rect r = engine().scene()->findAny(name)->getComponent<platform::UIRect>()->screenRect();
    return p.count(r, [](const Rgb& c) { return luminance(c) < 0.05; });
  };
  EXPECT_GT(dark("Rimmed"), 400);
  EXPECT_EQ(dark("Bare"), 0);
}

}  // namespace
