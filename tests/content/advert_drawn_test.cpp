// The adverts of the game scene drawn in a real GL context: the house video's showcase over the
// result screen, with its sound, and the bottom banner clear of every control.
#include <gtest/gtest.h>

#include <string>

#include "content/content.h"
#include "game/game_script.h"
#include "platform/event_log.h"
#include "platform/settings_store.h"
#include "platform/window/advert_overlay.h"
#include "platform/window/banner_strip.h"
#include "support/window_fixture.h"

namespace {

using platform::BannerStrip;
using platform::Rect;
using windowtest::Picture;

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string field(const platform::Json& e, const char* key) {
  const platform::Json* v = e.find(key);
  return v ? v->scalarText() : "";
}

class AdvertFrames : public windowtest::WindowTest {
 protected:
  game::GameScript* g = nullptr;

  void startGame(int w, int h, int endings = 0) {
    open(w, h, true);
    content::registerAll(engine());
    engine().store().setInt("FastPlayFlag", 0);
    engine().store().setInt("isEndroll", endings);
    engine().store().setInt("VidraAdsCount", 2);
    ASSERT_TRUE(engine().loadScene("GameScene"));
    frames(3);
    g = engine().scene()->find("GameManeger")->getComponent<game::GameScript>();
    ASSERT_NE(g, nullptr);
  }
  void expectBannerClear(int w, int h);
  int houseVideoSounds(const char* action) {
    int n = 0;
    for (const platform::Json& e : engine().events().pending())
      if (field(e, "type") == "sound" && field(e, "source") == "house video" && field(e, "action") == action)
        ++n;
    return n;
  }
};

// The banner's strip against every control of the scene, shown now or later (result, lost
// screen, windows), except the sheets that cover the whole screen on purpose, and against the
// target at the lowest places it is put.
void AdvertFrames::expectBannerClear(int w, int h) {
  startGame(w, h, 3);  // all three ending buttons on the bottom row
  ASSERT_TRUE(engine().banner().visible());
  const Rect strip = BannerStrip::area(w, h, engine().banner().width, engine().banner().height);
  Picture start = frames(1);
  start.save(testName());
  EXPECT_TRUE(windowtest::near(start.at(strip.x + 1, strip.y + strip.h / 2), {242, 191, 26}, 3));
  int controls = 0;
  engine().scene()->forEachObject([&](platform::GameObject& o) {
    if (!o.getComponent<platform::Button>() && !o.getComponent<platform::PointerHooks>()) return;
    auto* rect = o.getComponent<platform::UIRect>();
    if (!rect || (rect->size.x >= 1080 && rect->size.y >= 1920)) return;
    ++controls;
    EXPECT_FALSE(overlaps(rect->screenRect(), strip)) << o.path();
  });
  EXPECT_GT(controls, 10);
  platform::GameObject* target = engine().scene()->findAny("targetObject");
  for (float x : {-100.f, 0.f, 100.f}) {
    target->transform().setLocalPosition({x, -300, 0});
    EXPECT_FALSE(overlaps(target->getComponent<platform::UIRect>()->screenRect(), strip)) << x;
  }
}

TEST_F(AdvertFrames, TheBannerLeavesEveryControlAndTheTargetFreeAt540x960) { expectBannerClear(540, 960); }
TEST_F(AdvertFrames, TheBannerLeavesEveryControlAndTheTargetFreeAt1080x1920) {
  expectBannerClear(1080, 1920);
}

TEST_F(AdvertFrames, TheHouseVideoShowsTheGameWithItsSoundOverTheResultScreen) {
  startGame(540, 960);
  g->gameClearFlag = true;
  platform::GameObject* stages = engine().scene()->findAny("restartHanteiObject2");
  stages->setActive(true);
  engine().events().drain();
  g->onClickgameRestart();
  EXPECT_EQ(houseVideoSounds("play"), 1);
  ASSERT_TRUE(face().advert().active());
  Picture early = frames(1, 0.3);
  early.save(testName() + ".early");
  // A press on the stage button under the video reaches nothing.
  const platform::Vec3 at = stages->transform().position();
  const float wy = static_cast<float>(face().mapping().windowH) - at.y;
  face().pointer({platform::RawPointer::Source::Mouse, platform::RawPointer::Action::Down, 1, 0, at.x, wy});
  face().pointer({platform::RawPointer::Source::Mouse, platform::RawPointer::Action::Up, 1, 0, at.x, wy});
  for (int i = 0; i < 8; ++i) frames(1, 0.3);  // 2.7 s: the punch has landed
  Picture punch = frames(1, 0.05);
  punch.save(testName() + ".punch");
  EXPECT_EQ(engine().activeSceneName(), "GameScene");
  // The film moves: the two moments differ over much of the screen.
  int differing = 0;
  for (int y = 100; y < 800; y += 4)
    for (int x = 0; x < 540; x += 4)
      if (!windowtest::near(early.at(static_cast<float>(x), static_cast<float>(y)),
                            punch.at(static_cast<float>(x), static_cast<float>(y)), 30))
        ++differing;
  EXPECT_GT(differing, 1500);
  for (int i = 0; i < 10; ++i) frames(1, 0.3);
  EXPECT_FALSE(face().advert().active());
  EXPECT_EQ(houseVideoSounds("stop"), 1);
  EXPECT_EQ(engine().store().getInt("VidraAdsCount", -1), 0);
  frames(2);
  EXPECT_EQ(engine().activeSceneName(), "LoadScene");
}

}  // namespace
