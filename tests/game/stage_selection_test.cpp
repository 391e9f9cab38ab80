#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "platform/event_log.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

// A start screen on a chosen stage with a chosen star total (stored as stars of stage 1..).
struct Selection {
  GameFixture f;
  Selection(const std::string& name, int stage, int stars) : f(name) {
    f.launch(0);
    f.store().setInt("FastPlayFlag", 0);
    f.store().setInt("SlectedStage", stage);
    for (int left = stars, n = 1; left > 0; left -= 3, ++n)
      f.store().setInt("StageAverageStar" + std::to_string(n), std::min(left, 3));
    f.store().save();
    f.launch();
  }
  game::GameScript& g() { return f.controller(); }
  bool white(const char* side) {
    return f.find(std::string("yajirushi") + side + "White")->getComponent<platform::Image>()->enabled();
  }
  bool shown(const std::string& name) { return f.find(name)->activeSelf(); }
  std::string text(const std::string& name) { return f.find(name)->getComponent<platform::Text>()->text; }
  platform::Vec2 arrowAt(const char* side) {
    platform::Vec3 p = f.find(std::string("yajirushi") + side)->transform().position();
    return {p.x, p.y};
  }
  void down(const char* side, int pointer = 0) {
    f.engine->input().push({platform::PointerEvent::Kind::Down, arrowAt(side), pointer});
  }
  void up(const char* side, int pointer = 0) {
    f.engine->input().push({platform::PointerEvent::Kind::Up, arrowAt(side), pointer});
  }
  // An arrow's handler state as it reports it.
  std::string arrowState(const char* side) {
    platform::Fields fl;
    f.find(std::string("EventCtr") + side)->getComponent<game::EventCtr>()->inspect(fl);
    return "press=" + fl.json().find("press")->scalarText() +
           " isPressDown=" + fl.json().find("isPressDown")->scalarText();
  }
  // Counts, since the last call, the plays of the selection sound and of stage music, and the
  // background and enemy-set instances made.
  int selectSounds = 0, musicChanges = 0, backgroundsLoaded = 0, enemySetsLoaded = 0;
  void countEvents() {
    selectSounds = musicChanges = 0;
    backgroundsLoaded = countNewInstances("TestStage");
    enemySetsLoaded = countNewInstances("Enemy");
    const platform::Json ev = f.engine->events().drain();
    for (auto& e : ev.asArray()) {
      const std::string type = e.find("type")->scalarText();
      if (type == "sound" && e.find("source")->scalarText() == "seStageSelect" &&
          e.find("action")->scalarText() == "play")
        ++selectSounds;
      if (type == "sound" && e.find("source")->scalarText().rfind("bgm", 0) == 0 &&
          e.find("action")->scalarText() == "play")
        ++musicChanges;
    }
  }
  // Instances of templates whose names start with `prefix` that were made since the last count:
  // each count marks the instances it saw with a scale no template uses (the marked ones are
  // the test's own, and nothing reads a pointer that a swap may have freed).
  int countNewInstances(const std::string& prefix) {
    static constexpr platform::Vec3 kSeen{0.125f, 0.125f, 0.125f};
    const std::string clone = "(Clone)";
    int made = 0;
    for (const auto& root : f.engine->scene()->roots()) {
      const std::string& n = root->name();
      const bool instance = n.rfind(prefix, 0) == 0 && n.size() > clone.size() &&
                            n.compare(n.size() - clone.size(), clone.size(), clone) == 0;
      if (!instance || root->isDestroyed()) continue;
      if (root->transform().localScale() == kSeen) continue;
      root->transform().setLocalScale(kSeen);
      ++made;
    }
    return made;
  }
};

TEST(StageSelection, StepTable) {
  struct Case {
    int stage, stars;
    bool right;
    int after;
    bool rightWhite, leftWhite, panel;
  } cases[] = {
      {300, 1800, true, 300, false, true,
       true},  // no stage beyond 300; 301 answers stage 9's need (24) < 1800: panel hidden
      {1, 2, true, 1, false, false, true},   // stage 2 needs 3 stars
      {1, 3, true, 2, false, true, true},    // exactly the requirement moves; stage 3 needs 6
      {1, 0, false, 1, false, false, true},  // left at 1 stays
      {5, 0, false, 4, false, true, true},   // left is never locked
  };
  int i = 0;
  for (auto c : cases) {
    Selection s("step" + std::to_string(i++), c.stage, c.stars);
    s.g().changeStageLite(c.right);
    EXPECT_EQ(s.g().selectedStage, c.after);
    EXPECT_EQ(s.f.store().getInt("SlectedStage", -1), c.after);
    EXPECT_EQ(s.f.store().pendingCount(), 0u);  // stored and saved at every step
    EXPECT_EQ(s.white("Right"), c.rightWhite) << c.stage;
    EXPECT_EQ(s.white("Left"), c.leftWhite) << c.stage;
    EXPECT_EQ(s.text("stageNumObject"), "STAGE " + std::to_string(c.after));
  }
}

TEST(StageSelection, UnlockPanelShowsTheNextRequirement) {
  Selection s("panel", 1, 2);
  EXPECT_TRUE(s.shown("unlockStageNumObjectAll"));
  EXPECT_EQ(s.text("unlockStarNumObject"), "3");
  Selection t("panel-open", 1, 3);
  EXPECT_FALSE(t.shown("unlockStageNumObjectAll"));
}

TEST(StageSelection, TierLabelsAndTitleStarsFollowTheTier) {
  Selection s("tiers", 100, 1800);
  s.f.store().setFloat("BestAverageScore101", 0.3f);  // 3 stars as hard, 3 as normal too
  s.f.store().setFloat("BestHighScore101", 0.1f);     // 3 stars as normal, 2 as hard
  s.f.store().save();
  EXPECT_FALSE(s.shown("ui_hard"));
  s.g().changeStageLite(true);
  EXPECT_TRUE(s.shown("ui_hard"));
  EXPECT_FALSE(s.shown("ui_crazy"));
  EXPECT_TRUE(s.f.find("bestStarObject1_title")->getComponent<platform::Image>()->enabled());
  EXPECT_FALSE(s.f.find("bestStarObject2_title")->getComponent<platform::Image>()->enabled());
  EXPECT_EQ(s.text("bestHighScoreObject"), "0.10000");
  Selection c("crazy", 200, 1800);
  c.g().changeStageLite(true);
  EXPECT_TRUE(c.shown("ui_crazy"));
  EXPECT_FALSE(c.shown("ui_hard"));
}

TEST(StageSelection, TimeSpeedIsOneOfTheBoundsNeverBetween) {
  Selection s("speed", 250, 1800);
  int low = 0, high = 0;
  for (int i = 0; i < 90; ++i) {
    s.g().changeStageLite(i % 2 == 0);
    float lo = s.g().GetRandomSpeedMin(s.g().selectedStage),
          hi = s.g().GetRandomSpeedMax(s.g().selectedStage);
    ASSERT_TRUE(s.g().TimeSpeed == lo || s.g().TimeSpeed == hi);
    (s.g().TimeSpeed == lo ? low : high)++;
  }
  EXPECT_GT(low, high);  // seven chances in nine for the lower bound
}

TEST(StageSelection, NoStepAfterTheStartTap) {
  Selection s("after-start", 5, 1800);
  s.g().gameStartFlag = true;
  s.f.store().setInt("SlectedStage", 77);  // a marker: a refused step writes nothing
  s.g().changeStageLite(true);
  s.g().yajirushiLeftLite();
  EXPECT_EQ(s.g().selectedStage, 5);
  EXPECT_EQ(s.f.store().getInt("SlectedStage", -1), 77);
}

TEST(StageSelection, HeavySwapRebuildsSceneryEvenWithoutAMove) {
  Selection s("swap", 1, 0);
  platform::GameObject* oldBg = s.f.find("TestStage1(Clone)");
  platform::GameObject* oldSet = s.f.find("EnemyCity1(Clone)");
  s.g().changeStageLite(false);
  s.g().loadStageObj();
  // Within the frame the old instances are hidden and doomed; look-ups find only the new ones.
  EXPECT_TRUE(oldBg->isDestroyed());
  EXPECT_TRUE(oldSet->isDestroyed());
  platform::GameObject* newBg = s.f.engine->scene()->find("TestStage1(Clone)");
  platform::GameObject* newSet = s.f.engine->scene()->find("EnemyCity1(Clone)");
  ASSERT_NE(newBg, nullptr);
  ASSERT_NE(newSet, nullptr);
  EXPECT_NE(newBg, oldBg);
  EXPECT_NE(newSet, oldSet);
  s.f.frames(1);
  EXPECT_EQ(s.f.engine->scene()->find("TestStage1(Clone)"), newBg);
  EXPECT_EQ(s.f.store().getString("StageName", "?"), "TestStage1");
}

TEST(Previews, NameMappingTable) {
  game::GameScript g;
  struct Case {
    int selected, stage;
    const char* name;
  } cases[] = {{7, 7, "preview7"},       {107, 107, "preview7"},   {207, 207, "preview7"},
               {101, 100, "preview100"}, {100, 101, "preview101"}, {150, 100, "preview100"},
               {99, 100, "preview100"},  {301, 5, "preview1"},     {250, 300, "preview100"},
               {201, 200, "preview100"}};
  for (auto c : cases) {
    g.selectedStage = c.selected;
    EXPECT_EQ(g.stageNumToPreviewNum(c.stage), c.name) << c.selected << "/" << c.stage;
  }
}

TEST(Previews, HoldingRightAcrossTheTierBorder) {
  Selection s("preview-border", 99, 1800);
  auto& g = s.g();
  auto shownPreview = [&](int k) { return g.preview[static_cast<std::size_t>(k)]->activeSelf(); };
  EXPECT_EQ(g.serchPreviewGameObject("preview101"), g.preview[1]);
  EXPECT_EQ(g.serchPreviewGameObject("preview07"), g.preview[1]);
  EXPECT_EQ(g.serchPreviewGameObject("preview42"), g.preview[42]);
  g.SetPreview(true);
  g.changeStageLite(true);
  EXPECT_TRUE(shownPreview(99));
  g.SetPreview(true);  // selected 100: shows 100, hides 99
  g.changeStageLite(true);
  EXPECT_TRUE(shownPreview(100));
  EXPECT_FALSE(shownPreview(99));
  g.SetPreview(true);  // selected 101: shows preview1, hides the image for 100 found through "preview0"
  EXPECT_TRUE(shownPreview(1));
  EXPECT_FALSE(shownPreview(100));
}

TEST(Arrows, ATapStepsOnceWithOneSoundAndOneSwap) {
  Selection s("tap", 10, 1800);
  s.countEvents();
  s.down("Right");
  s.f.frames(3);
  s.up("Right");
  s.f.frames(1);
  s.countEvents();
  EXPECT_EQ(s.g().selectedStage, 11);
  EXPECT_EQ(s.selectSounds, 1);
  EXPECT_FALSE(s.shown("gpreviewAll"));
  EXPECT_EQ(s.f.find("yajirushiRight")->transform().localScale().x, -2.f);
  EXPECT_EQ(s.musicChanges, 0);  // 10 and 11 share a track
  // The release swapped the scenery once, to stage 11's.
  EXPECT_EQ(s.backgroundsLoaded, 1);
  EXPECT_EQ(s.enemySetsLoaded, 1);
  EXPECT_NE(s.f.engine->scene()->find("TestStage11(Clone)"), nullptr);
  EXPECT_EQ(s.f.engine->scene()->find("TestStage10(Clone)"), nullptr);
  EXPECT_EQ(s.f.store().getString("StageName", "?"), "TestStage11");
}

TEST(Arrows, HoldingOneSecondAndTwentyFramesMakesFourSteps) {
  Selection s("hold", 10, 1800);
  s.down("Right");
  s.f.frames(61);  // the press frame, then one second of hold delay
  EXPECT_EQ(s.g().selectedStage, 10);
  s.countEvents();
  s.f.frames(20);
  EXPECT_TRUE(s.shown("gpreviewAll"));
  s.up("Right");
  s.f.frames(1);
  s.countEvents();
  EXPECT_EQ(s.g().selectedStage, 14);
  EXPECT_FALSE(s.shown("gpreviewAll"));
  // One sound per step, the release no extra step, and one swap for the four steps.
  EXPECT_EQ(s.selectSounds, 4);
  EXPECT_EQ(s.backgroundsLoaded, 1);
  EXPECT_EQ(s.enemySetsLoaded, 1);
  EXPECT_EQ(s.musicChanges, 0);  // 10 to 14 share a track
  EXPECT_EQ(s.f.store().getString("StageName", "?"), "TestStage14");
}

TEST(Arrows, HoldsAtTheEndsAndAtALockedStageKeepSounding) {
  struct Case {
    int stage, stars;
    const char* side;
  } cases[] = {{1, 1800, "Left"}, {300, 1800, "Right"}, {1, 2, "Right"}};
  int i = 0;
  for (auto c : cases) {
    Selection s("ends" + std::to_string(i++), c.stage, c.stars);
    s.down(c.side);
    s.f.frames(61);
    s.countEvents();
    s.f.frames(20);
    s.countEvents();
    EXPECT_EQ(s.selectSounds, 4) << c.stage << c.side;
    EXPECT_EQ(s.g().selectedStage, c.stage);
    s.up(c.side);
    s.f.frames(1);
  }
}

TEST(Arrows, MusicChangesOnceAtReleaseAcrossTracks) {
  Selection s("music-hold", 18, 1800);
  s.down("Right");
  s.f.frames(61);
  s.countEvents();
  s.f.frames(15);  // three steps: 19, 20, 21
  s.countEvents();
  EXPECT_EQ(s.musicChanges, 0);
  EXPECT_EQ(s.g().selectedStage, 21);
  s.up("Right");
  s.f.frames(1);
  s.countEvents();
  EXPECT_EQ(s.musicChanges, 1);
  EXPECT_TRUE(s.g().bgm[3]->isPlaying());
  EXPECT_FALSE(s.g().bgm[2]->isPlaying());
}

TEST(Arrows, APressAfterTheStartTapMakesNoStepButStillGrowsAndSwaps) {
  Selection s("pressed-late", 10, 1800);
  s.g().gameStartFlag = true;
  s.countEvents();
  s.down("Left");
  s.f.frames(1);
  EXPECT_EQ(s.f.find("yajirushiLeft")->transform().localScale().x, 2.5f);
  s.f.frames(90);
  s.up("Left");
  s.f.frames(1);
  EXPECT_EQ(s.g().selectedStage, 10);
  EXPECT_EQ(s.f.find("yajirushiLeft")->transform().localScale().y, 4.5f);
  s.countEvents();
  EXPECT_EQ(s.selectSounds, 0);
  // The release still rebuilds the background of the unchanged stage; the game keeps the
  // line-up it started with.
  EXPECT_EQ(s.backgroundsLoaded, 1);
  EXPECT_EQ(s.enemySetsLoaded, 0);
  EXPECT_NE(s.f.engine->scene()->find("TestStage10(Clone)"), nullptr);
}

// Two fingers hold the two arrows at once, each arrow with its own hold; however they end (one
// order, the other, the window losing the focus, or the console's one pointer pressed again on
// the other arrow) both arrows end idle and nothing steps afterwards.
TEST(Arrows, TwoFingersOnTheTwoArrowsEndIdleHoweverTheyAreReleased) {
  using K = platform::PointerEvent::Kind;
  enum class End { LeftFirst, RightFirst, FocusLost, OnePointerPressedAgain };
  const End ends[] = {End::LeftFirst, End::RightFirst, End::FocusLost, End::OnePointerPressedAgain};
  int i = 0;
  for (End end : ends) {
    SCOPED_TRACE(testing::Message() << "ending " << i);
    Selection s("two-arrows" + std::to_string(i++), 150, 1800);
    const bool onePointer = end == End::OnePointerPressedAgain;
    s.down("Right", onePointer ? 0 : 1);
    s.f.frames(1);
    if (!onePointer) {
      s.down("Left", 2);
      s.f.frames(61);  // both hold delays run out
      EXPECT_EQ(s.arrowState("Right"), "press=true isPressDown=false");
      EXPECT_EQ(s.arrowState("Left"), "press=true isPressDown=false");
      EXPECT_EQ(s.f.find("yajirushiLeft")->transform().localScale().x, 2.5f);
      EXPECT_EQ(s.f.find("yajirushiRight")->transform().localScale().x, -2.5f);
    }
    switch (end) {
      case End::LeftFirst:
        s.up("Left", 2);
        s.f.frames(3);
        EXPECT_EQ(s.arrowState("Right"), "press=true isPressDown=false");  // still held
        s.up("Right", 1);
        break;
      case End::RightFirst:
        s.up("Right", 1);
        s.f.frames(3);
        EXPECT_EQ(s.arrowState("Left"), "press=true isPressDown=false");
        s.up("Left", 2);
        break;
      case End::FocusLost:
        s.f.engine->input().push({K::Cancel, {}, platform::kAllPointers});
        break;
      case End::OnePointerPressedAgain:
        s.f.frames(61);
        s.down("Left", 0);  // the right arrow hears its release first
        s.f.frames(1);
        EXPECT_EQ(s.arrowState("Right"), "press=false isPressDown=false");
        s.up("Left", 0);
        break;
    }
    s.f.frames(1);
    EXPECT_EQ(s.arrowState("Right"), "press=false isPressDown=false");
    EXPECT_EQ(s.arrowState("Left"), "press=false isPressDown=false");
    EXPECT_EQ(s.f.find("yajirushiLeft")->transform().localScale().x, 2.f);
    EXPECT_EQ(s.f.find("yajirushiRight")->transform().localScale().x, -2.f);
    EXPECT_FALSE(s.shown("gpreviewAll"));
    EXPECT_FALSE(s.f.engine->input().held());
    const int stage = s.g().selectedStage;
    s.countEvents();
    s.f.frames(90);
    s.countEvents();
    EXPECT_EQ(s.selectSounds, 0);
    EXPECT_EQ(s.g().selectedStage, stage);
  }
}

TEST(BestScoreWindow, FreshInstallAndAFewRecords) {
  Selection s("window", 1, 0);
  auto* w = s.f.find("bestScore")->getComponent<game::bestScoreScript>();
  w->thisOpenWindow();
  EXPECT_TRUE(s.shown("bestScoreWindow"));
  EXPECT_EQ(s.text("averageNormalText"), "10.00000");
  EXPECT_EQ(s.text("averageCrazyText"), "10.00000");
  EXPECT_EQ(s.text("bestScoreText"), "9.99999");
  EXPECT_EQ(s.text("bestScoreStageText"), "0");
  EXPECT_FALSE(s.shown("bestHardLabel"));
  EXPECT_FALSE(s.shown("starNormal0"));
  w->thisCloseWindow();
  EXPECT_FALSE(s.shown("bestScoreWindow"));

  s.f.store().setFloat("BestAverageScore5", 0.3f);
  s.f.store().setFloat("BestHighScore150", -0.02f);
  s.f.store().setFloat("BestHighScore20", 0.02f);
  w->thisOpenWindow();
  EXPECT_EQ(s.text("averageNormalText"), "9.90300");
  EXPECT_EQ(s.text("averageHardText"), "10.00000");
  EXPECT_EQ(s.text("bestScoreStageText"), "20");  // ties keep the lower stage
  EXPECT_EQ(s.text("bestScoreText"), "0.02000");
  EXPECT_FALSE(s.shown("bestHardLabel"));
  EXPECT_TRUE(s.shown("starBest2"));

  // The stage carries over when nothing beats 9.99999 any more.
  s.f.store().deleteKey("BestHighScore150");
  s.f.store().deleteKey("BestHighScore20");
  s.f.store().setFloat("BestHighScore201", -0.2f);
  w->thisOpenWindow();
  EXPECT_TRUE(s.shown("bestCrazyLabel"));
  EXPECT_EQ(s.text("bestScoreText"), "-0.20000");
  EXPECT_TRUE(s.shown("starBest1"));
  EXPECT_FALSE(s.shown("starBest2"));
}

}  // namespace
