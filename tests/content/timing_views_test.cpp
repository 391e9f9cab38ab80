// The pictures of the player's timing on the real game scene. The result screen's strip: marks in
// the bands of their grades, numbers apart, words in both languages, the restart controls left
// free. The records window's second page: the selected stage's taps, or words for none.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "game/game_script.h"
#include "game/records_timing_page.h"
#include "game/timing_strip.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "progress/timing_history.h"
#include "support/temp_folder.h"

namespace {

using platform::GameObject;

struct GameScene {
  support::TempFolder temp{"strip"};
  std::unique_ptr<platform::Engine> engine;

  GameScene(int w, int h) {
    platform::EngineConfig cfg;
    cfg.dataFolder = temp.path();
    cfg.screenWidth = w;
    cfg.screenHeight = h;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    content::registerAll(*engine);
    engine->store().setInt("FastPlayFlag", 0);
    engine->loadScene("GameScene");
    engine->frame(1.0 / 60);
  }
  GameObject* find(const std::string& name) { return engine->scene()->findAny(name); }
  void click(const std::string& name) {
    const platform::Vec3 p = find(name)->transform().position();
    engine->input().push({platform::PointerEvent::Kind::Down, {p.x, p.y}});
    engine->frame(1.0 / 60);
    engine->input().push({platform::PointerEvent::Kind::Up, {p.x, p.y}});
    engine->frame(1.0 / 60);
  }
  // The text of an object by name, or of "name/child".
  std::string text(const std::string& name) {
    const auto slash = name.find('/');
    GameObject* go = slash == std::string::npos
                         ? find(name)
                         : find(name.substr(0, slash))->findChild(name.substr(slash + 1));
    return go ? go->getComponent<platform::Text>()->text : "<no object " + name + ">";
  }
  game::TimingStrip& strip() { return *find("TimingStrip")->getComponent<game::TimingStrip>(); }
  float halfWidthOf(const std::string& band) {
    return find(band)->getComponent<platform::UIRect>()->size.x / 2;
  }
};

// The band a grade's marks belong in, and the narrower one inside it that they must stay out of.
struct Bands {
  const char* own;
  const char* inner;
};
Bands bandsOf(game::Grade g) {
  switch (g) {
    case game::Grade::Fantastic:
      return {"timingBandFantastic", nullptr};
    case game::Grade::Amazing:
      return {"timingBandAmazing", "timingBandFantastic"};
    case game::Grade::Great:
      return {"timingBandGreat", "timingBandAmazing"};
    case game::Grade::Good:
      return {"timingBandGood", "timingBandGreat"};
    default:
      return {nullptr, "timingBandGood"};
  }
}

void collectRects(const GameObject* go, std::vector<platform::Rect>& out) {
  if (!go->activeInHierarchy()) return;
  if (auto* r = go->getComponent<platform::UIRect>()) out.push_back(r->screenRect());
  for (const auto& child : go->children()) collectRects(child.get(), out);
}

TEST(TimingStrip, MarksAtTheGradeBordersFallInTheBandsOfTheirGrades) {
  GameScene s(1080, 1920);
  // The floats nearest each border and their neighbours on either side, early and late.
  std::vector<float> errors;
  for (float border : {0.01f, 0.05f, 0.1f, 0.5f}) {
    for (float e : {std::nextafter(border, 0.f), border, std::nextafter(border, 1.f)}) {
      errors.push_back(e);
      errors.push_back(-e);
    }
  }
  errors.insert(errors.end(), {0.0f, -0.0f, 0.9f, -0.99f});
  for (std::size_t first = 0; first < errors.size(); first += 5) {
    const std::size_t n = std::min<std::size_t>(5, errors.size() - first);
    const std::vector<float> game(errors.begin() + static_cast<std::ptrdiff_t>(first),
                                  errors.begin() + static_cast<std::ptrdiff_t>(first + n));
    s.strip().showAttempts(game, 0);
    for (std::size_t k = 0; k < n; ++k) {
      const float e = game[k];
      SCOPED_TRACE("error " + std::to_string(e));
      GameObject* mark = s.find("timingMark" + std::to_string(k + 1));
      ASSERT_TRUE(mark->activeSelf());
      const float x = mark->transform().localPosition().x;
      const game::Grade g = game::gradeOf(e);
      const Bands b = bandsOf(g);
      if (b.own) {
        EXPECT_LT(std::abs(x), s.halfWidthOf(b.own));
      }
      if (b.inner) {
        EXPECT_GT(std::abs(x), s.halfWidthOf(b.inner));
      }
      // Early on the left, late on the right.
      if (std::abs(e) > 0.001f) {
        EXPECT_EQ(x<0, e> 0);
      }
      EXPECT_EQ(mark->getComponent<platform::Image>()->color, game::gradeColor(g));
    }
    for (std::size_t k = n; k < 5; ++k)
      EXPECT_FALSE(s.find("timingMark" + std::to_string(k + 1))->activeSelf());
  }
}

TEST(TimingStrip, WordsSayTheMeanInBothLanguagesAndTheOffsetOnlyWhenInForce) {
  GameScene s(1080, 1920);
  const std::vector<float> late{-0.02f, -0.04f, -0.03f, -0.05f, -0.015f};
  s.strip().showAttempts(late, 0);
  EXPECT_EQ(s.strip().meanEnglish->getComponent<platform::Text>()->text, "on average 0.03100 late");
  EXPECT_EQ(s.strip().meanJapanese->getComponent<platform::Text>()->text, "平均 0.03100 おそい");
  EXPECT_FALSE(s.find("timingOffsetText")->activeSelf());
  const std::vector<float> early{0.012f};
  s.strip().showAttempts(early, 0.02f);
  EXPECT_EQ(s.strip().meanEnglish->getComponent<platform::Text>()->text, "on average 0.01200 early");
  EXPECT_EQ(s.strip().meanJapanese->getComponent<platform::Text>()->text, "平均 0.01200 はやい");
  EXPECT_TRUE(s.find("timingOffsetText")->activeSelf());
  EXPECT_EQ(s.strip().offsetEnglish->getComponent<platform::Text>()->text, "offset +0.020");
  // A lost game before any judged tap: the strip without marks or words.
  s.strip().showAttempts({}, 0);
  EXPECT_FALSE(s.find("timingMeanText")->activeSelf());
  EXPECT_TRUE(s.find("timingStripObject")->activeSelf());
}

// Numbers of marks that lie together are set apart, and nothing of the strip reaches a restart
// control or the share button, at either size.
TEST(TimingStrip, NumbersStayApartAndTheStripLeavesTheControlsFree) {
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    GameScene s(w, h);
    // Together in the middle, and all too early at the strip's end (where the numbers cannot
    // spread outwards); the last game stays on screen for the controls' check below.
    const platform::Rect back = s.find("timingStripObject")->getComponent<platform::UIRect>()->screenRect();
    for (const std::vector<float>& together : {std::vector<float>{0.9f, 0.8f, 0.7f, 0.6f, 0.95f},
                                               std::vector<float>{0.001f, -0.002f, 0.0f, 0.003f, -0.49f}}) {
      s.strip().showAttempts(together, -0.25f);
      std::vector<platform::Rect> numbers;
      for (int k = 1; k <= 5; ++k)
        numbers.push_back(s.find("timingMark" + std::to_string(k) + "Number")
                              ->getComponent<platform::UIRect>()
                              ->screenRect());
      for (std::size_t a = 0; a < numbers.size(); ++a) {
        EXPECT_GE(numbers[a].x, back.x) << a + 1;
        EXPECT_LE(numbers[a].x + numbers[a].w, back.x + back.w) << a + 1;
        for (std::size_t b = a + 1; b < numbers.size(); ++b)
          EXPECT_GE(std::abs(numbers[a].x - numbers[b].x), numbers[a].w * 0.95f) << a + 1 << " and " << b + 1;
      }
    }
    std::vector<platform::Rect> drawn;
    for (const char* root : {"timingStripObject", "timingMeanText", "timingOffsetText"})
      collectRects(s.find(root), drawn);
    for (const char* control :
         {"restartHanteiObject1", "restartHanteiObject2", "restartHanteiObject3", "shareButtonObject"}) {
      const platform::Rect c = s.find(control)->getComponent<platform::UIRect>()->screenRect();
      for (const platform::Rect& d : drawn)
        EXPECT_TRUE(d.x + d.w <= c.x || c.x + c.w <= d.x || d.y + d.h <= c.y || c.y + c.h <= d.y) << control;
    }
  }
}

TEST(RecordsTimingPage, AStageNeverPlayedSaysSoInsteadOfDrawingEmptyAxes) {
  GameScene s(1080, 1920);
  s.click("bestScoreButton");
  s.click("bestScorePageButton");
  EXPECT_TRUE(s.find("bestScoreTimingPage")->activeInHierarchy());
  EXPECT_FALSE(s.find("averageNormalText")->activeInHierarchy());
  EXPECT_TRUE(s.find("timingPageEmpty")->activeSelf());
  EXPECT_FALSE(s.find("timingPageChart")->activeSelf());
  EXPECT_NE(s.text("timingPageEmpty/English").find("stage 1 yet"), std::string::npos);
  EXPECT_EQ(s.text("bestScorePageButtonLabel"), "RECORDS");
}

TEST(RecordsTimingPage, ShowsTheSelectedStagesTapsAndTurnsBackToTheRecordsAsTheyWere) {
  GameScene s(1080, 1920);
  platform::RowLog& history = progress::timingHistory(s.engine->store());
  const std::vector<int> grades(5, 0);
  const std::vector<float> scales(5, 1);
  // Stage 1: two whole games and a lost one; stage 2's taps are not shown.
  for (const std::vector<float>& game :
       {std::vector<float>{0.005f, -0.02f, -0.03f, -0.07f, -0.3f},
        std::vector<float>{-0.005f, -0.006f, 0.02f, 0.6f, -0.02f}, std::vector<float>{-0.02f}}) {
    std::vector<int> g;
    for (float e : game) g.push_back(static_cast<int>(game::gradeOf(e)));
    progress::appendGame(history, 1, game, g, std::vector<float>(game.size(), 1), 0);
  }
  progress::appendGame(history, 2, std::vector<float>(5, 0.4f), grades, scales, 0);
  s.click("bestScoreButton");
  EXPECT_FALSE(s.find("bestScoreHard")->activeSelf());
  s.click("bestScorePageButton");
  EXPECT_FALSE(s.find("timingPageEmpty")->activeSelf());
  EXPECT_EQ(s.text("timingPageHeading/English"), "STAGE 1: LAST 11 TAPS");
  EXPECT_EQ(s.text("timingShare4"), "27%");  // fantastic: 3 of 11
  EXPECT_EQ(s.text("timingShare3"), "45%");  // amazing: 5 of 11
  EXPECT_EQ(s.text("timingShare5"), "9%");   // too early: 1 of 11
  EXPECT_EQ(s.text("timingShare0"), "0%");
  // The tallest bin is as tall as the histogram, the others in proportion, empty ones hidden.
  const progress::StageTiming t = progress::stageTiming(history, 1);
  int tallest = 0;
  for (int c : t.histogram) tallest = std::max(tallest, c);
  for (int b = 0; b < progress::kHistogramBins; ++b) {
    GameObject* bar = s.find("timingBar" + std::to_string(b));
    const int count = t.histogram[static_cast<std::size_t>(b)];
    EXPECT_EQ(bar->activeSelf(), count > 0) << b;
    if (count > 0) {
      EXPECT_FLOAT_EQ(bar->getComponent<platform::UIRect>()->size.y, 220.f * count / tallest) << b;
    }
  }
  // The two whole games' averages, the lost one left out: two points joined by one line.
  EXPECT_TRUE(s.find("timingTrendPoint1")->activeSelf());
  EXPECT_FALSE(s.find("timingTrendPoint2")->activeSelf());
  EXPECT_TRUE(s.find("timingTrendDot0")->activeSelf());
  EXPECT_FALSE(s.find("timingTrendDot" + std::to_string(game::RecordsTimingPage::kTrendDots))->activeSelf());
  // The second game's too early tap made its average the worse: its point stands higher.
  EXPECT_GT(s.find("timingTrendPoint1")->transform().localPosition().y,
            s.find("timingTrendPoint0")->transform().localPosition().y);
  // Back: the records as the window left them (the tier label stays hidden), and the window opens
  // on the records again after it was closed on the timing page.
  s.click("bestScorePageButton");
  EXPECT_TRUE(s.find("averageNormalText")->activeInHierarchy());
  EXPECT_FALSE(s.find("bestScoreHard")->activeSelf());
  EXPECT_FALSE(s.find("bestScoreTimingPage")->activeSelf());
  s.click("bestScorePageButton");
  s.click("bestScoreCloseButton");
  s.click("bestScoreButton");
  EXPECT_TRUE(s.find("averageNormalText")->activeInHierarchy());
  EXPECT_FALSE(s.find("bestScoreTimingPage")->activeSelf());
  EXPECT_EQ(s.text("bestScorePageButtonLabel"), "TIMING");
}

}  // namespace
