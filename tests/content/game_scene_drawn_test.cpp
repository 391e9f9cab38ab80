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

namespace {

// The columns and row bands of a rectangle that hold pixels near one colour.
struct Ink {
  int left = -1, right = -1;
  std::vector<std::pair<int, int>> lines;  // [first, last] row of each band, bottom first
  std::vector<int> lineWidths;
};

Ink inkIn(const Picture& p, const platform::Rect& r, const Rgb& c, int tolerance) {
  Ink ink;
  int bandStart = -1, bandLeft = 1 << 30, bandRight = -1;
  const int x0 = static_cast<int>(r.x), x1 = static_cast<int>(r.x + r.w);
  const int y0 = static_cast<int>(r.y), y1 = static_cast<int>(r.y + r.h);
  for (int y = y0; y <= y1; ++y) {
    int rowLeft = -1, rowRight = -1;
    if (y < y1)
      for (int x = x0; x < x1; ++x)
        if (windowtest::near(p.at(x, y), c, tolerance)) {
          if (rowLeft < 0) rowLeft = x;
          rowRight = x;
        }
    if (rowLeft >= 0) {
      if (bandStart < 0) bandStart = y;
      bandLeft = std::min(bandLeft, rowLeft);
      bandRight = std::max(bandRight, rowRight);
      ink.left = ink.left < 0 ? rowLeft : std::min(ink.left, rowLeft);
      ink.right = std::max(ink.right, rowRight);
    } else if (bandStart >= 0) {
      // A gap of a row ends a band only when the next rows are empty too (accents, dots).
      ink.lines.push_back({bandStart, y - 1});
      ink.lineWidths.push_back(bandRight - bandLeft + 1);
      bandStart = -1;
      bandLeft = 1 << 30;
      bandRight = -1;
    }
  }
  return ink;
}

class LabelFrames : public windowtest::WindowTest {
 protected:
  void startScreen(int w, int h, bool japanese) {
    open(w, h);
    engine().device().setSystemLanguage(japanese ? "Japanese" : "English");
    content::registerAll(engine());
    engine().store().setInt("FastPlayFlag", 0);
    ASSERT_TRUE(engine().loadScene("GameScene"));
    frames(3);
  }
  platform::GameObject* find(const std::string& name) { return engine().scene()->findAny(name); }
  platform::Rect rectOf(const std::string& name) {
    return find(name)->getComponent<platform::UIRect>()->screenRect();
  }
};

// Each button's label keeps clear of its face's rim on both sides, in either language and at
// either size of the window (one window per test: a window is opened once).
class ButtonLabels : public LabelFrames, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ButtonLabels, KeepAMarginInsideTheirFaces) {
  {
    const auto [japanese, w] = GetParam();
    {
      startScreen(w, w * 16 / 9, japanese);
      // The review request's buttons, shown as the window opens them.
      find("reviewWindowObject")->setActive(true);
      Picture review = frames(1);
      review.save(testName());
      find("reviewWindowObject")->setActive(false);
      Picture start = frames(1);
      for (const auto& [button, picture] : std::vector<std::pair<std::string, const Picture*>>{
               {"bestScoreButton", &start}, {"reviewYesButton", &review}, {"reviewNoButton", &review}}) {
        const std::string label = button + "Label" + (japanese ? "Japanese" : "");
        // The face as drawn, in its middle rows (the rounded corners show what lies behind):
        // the columns of the button's own colour.
        const platform::Rect box = rectOf(button);
        const platform::Rect band{box.x, box.y + box.h * 0.25f, box.w, box.h * 0.5f};
        const Ink face = inkIn(*picture, band,
                               windowtest::rgbOf(find(button)->getComponent<platform::Image>()->color), 30);
        ASSERT_GE(face.left, 0) << button << " is not drawn";
        const platform::Rect inner{static_cast<float>(face.left), band.y,
                                   static_cast<float>(face.right - face.left + 1), band.h};
        const Ink ink =
            inkIn(*picture, inner, windowtest::rgbOf(find(label)->getComponent<platform::Text>()->color), 10);
        ASSERT_GE(ink.left, 0) << label << " is not drawn";
        const float margin = inner.w * 0.08f;
        EXPECT_GE(static_cast<float>(ink.left) - inner.x, margin) << label;
        EXPECT_GE(inner.x + inner.w - 1 - static_cast<float>(ink.right), margin) << label;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, ButtonLabels,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(540, 1080)),
                         [](const auto& tp) {
                           return std::string(std::get<0>(tp.param) ? "ja" : "en") +
                                  std::to_string(std::get<1>(tp.param));
                         });

// The tip's sentence runs to two lines of like length: no word left alone on the second.
class TipSentence : public LabelFrames, public ::testing::WithParamInterface<bool> {};

TEST_P(TipSentence, BreaksIntoTwoEvenLines) {
  {
    const bool japanese = GetParam();
    startScreen(540, 960, japanese);
    find("tutorialWindowObject")->setActive(true);
    Picture tip = frames(1);
    tip.save(testName());
    const std::string name = std::string("tutorialMessage") + (japanese ? "Japanese" : "");
    const Ink ink =
        inkIn(tip, rectOf(name), windowtest::rgbOf(find(name)->getComponent<platform::Text>()->color), 40);
    ASSERT_EQ(ink.lines.size(), 2u);
    EXPECT_GT(ink.lineWidths[0], ink.lineWidths[1] / 2) << "the last line is the lower one";
    EXPECT_GT(ink.lineWidths[1], ink.lineWidths[0] / 2);
    // The word under the picture is drawn in the game's own lettering: text, not a picture.
    EXPECT_NE(
        find(std::string("tutorialHold") + (japanese ? "Japanese" : ""))->getComponent<platform::Text>(),
        nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TipSentence, ::testing::Bool(),
                         [](const auto& tp) { return std::string(tp.param ? "ja" : "en"); });

}  // namespace
