#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "game/review_page.h"
#include "platform/app_settings.h"
#include "platform/device.h"
#include "platform/event_log.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

TEST(GameStartUp, FirstRunGoesStraightToAGameAndStoresTheFlagAtOnce) {
  GameFixture f("first-run");
  game::GameScript& g = f.launch();
  EXPECT_FALSE(f.find("startUIObjectAll")->activeSelf());
  EXPECT_TRUE(f.find("gameStartHanteiPanelsyokai")->activeSelf());
  EXPECT_FALSE(f.find("gameStartHanteiPanel")->activeSelf());
  EXPECT_FALSE(f.find("bestScoreButton")->activeSelf());
  EXPECT_EQ(g.fastPlayFlag, 0);
  EXPECT_EQ(g.selectedStage, 1);
  EXPECT_EQ(g.VidraAdsCount, 1);  // absent reads as 1, not 0
  // 9.99999 is what both scores read as when no record is stored; lower is better, so a real
  // result beats it.
  EXPECT_FLOAT_EQ(g.BestAverageScore, 9.99999f);
  EXPECT_FLOAT_EQ(g.BestHighScore, 9.99999f);
  // Nothing may be left waiting for a save here, or quitting right after the first start would
  // bring the first-run path back.
  EXPECT_EQ(f.store().pendingCount(), 0u);

  // Saved on disk: the second start-up takes the start-screen path.
  game::GameScript& again = f.launch();
  EXPECT_EQ(again.fastPlayFlag, 0);
  EXPECT_TRUE(f.find("startUIObjectAll")->activeSelf());
  EXPECT_FALSE(f.find("gameStartHanteiPanelsyokai")->activeSelf());
  EXPECT_TRUE(f.find("gameStartHanteiPanel")->activeSelf());
}

// The buttons add up with progress: a stored 2 shows the first two. Values outside 1 to 3 show
// none, so 4 doesn't count as "all seen".
TEST(GameStartUp, EndingButtonsByStoredProgress) {
  struct Case {
    int stored;
    bool b1, b2, b3;
  } cases[] = {{0, false, false, false}, {1, true, false, false},  {2, true, true, false},
               {3, true, true, true},    {4, false, false, false}, {-1, false, false, false}};
  for (auto c : cases) {
    // Adding 1 keeps the minus sign out of the fixture name: -1 becomes "endings0".
    GameFixture f("endings" + std::to_string(c.stored + 1));
    f.launch(0);
    f.store().setInt("isEndroll", c.stored);
    f.store().setInt("FastPlayFlag", 0);
    f.store().save();
    f.launch();
    EXPECT_EQ(f.find("endrollButton")->activeSelf(), c.b1) << c.stored;
    EXPECT_EQ(f.find("endrollButton2")->activeSelf(), c.b2) << c.stored;
    EXPECT_EQ(f.find("endrollButton3")->activeSelf(), c.b3) << c.stored;
  }
}

// The bound is inclusive: 500x1000 is exactly 2 and keeps the collider, while 1080x1920 is about
// 1.78 and loses it.
TEST(GameStartUp, PhoneColliderOnlyOnScreensAtLeastTwiceAsTallAsWide) {
  struct Case {
    int w, h;
    bool kept;
  } cases[] = {
      {1080, 1920, false}, {1080, 2280, true}, {1080, 1080, false}, {1920, 1080, false}, {500, 1000, true}};
  for (auto c : cases) {
    GameFixture f("phone" + std::to_string(c.h));
    // The size has to be set before launch, since start-up makes the choice.
    f.screenW = c.w;
    f.screenH = c.h;
    f.launch();
    EXPECT_EQ(f.find("phoneCollider")->activeSelf(), c.kept) << c.w << "x" << c.h;
  }
}

// In a window the game's screen is the letterboxed 9:16 picture; the phone shape is decided on
// the whole drawable area, as headless on the whole screen.
TEST(GameStartUp, ThePhoneShapeIsDecidedOnTheWholeDisplayNotTheLetterboxedPicture) {
  struct Case {
    int displayW, displayH;
    bool kept;
  } cases[] = {{1080, 2400, true}, {1080, 1920, false}, {2400, 1080, false}};
  for (auto c : cases) {
    GameFixture f("display" + std::to_string(c.displayW));
    // With no frame run yet, the display size can still be changed before start-up looks at it in
    // frames(1).
    f.launch(0);
    f.engine->device().setDisplaySize(c.displayW, c.displayH);
    f.frames(1);
    // The game's own height stays 1920 for all three displays, so a choice based on it could not
    // tell them apart.
    EXPECT_EQ(f.engine->device().screenHeight(), 1920);
    EXPECT_EQ(f.find("phoneCollider")->activeSelf(), c.kept) << c.displayW << "x" << c.displayH;
  }
}

// At most one of the two prompts comes up per start. The tutorial needs more than 60 stars and a
// clear flag; otherwise the review needs more than 18 stars, a clear flag and a best average below
// the three-star one.
TEST(GameStartUp, TutorialAndReviewThresholds) {
  struct Case {
    int stars;
    int tutorialShown, reviewShown;
    float bestAverage;  // of the selected stage
    bool tutorial, review;
  } cases[] = {
      {60, 0, 0, 0.4f, false, true},   // no tutorial below 61; review considered
      {61, 0, 0, 0.4f, true, false},   // tutorial first; review waits
      {61, 1, 0, 0.4f, false, true},   // tutorial done: review
      {18, 0, 0, 0.4f, false, false},  // neither
      {19, 0, 0, 0.4f, false, true},
      {30, 0, 0, 0.5f, false, false},  // equal to the three-star average: strict test
      {30, 0, 1, 0.4f, false, false},  // already asked
      {30, 0, 0, 9.99999f, false, false},
  };
  int i = 0;
  for (auto c : cases) {
    GameFixture f("onboarding" + std::to_string(i++));
    f.launch(0);
    f.store().setInt("FastPlayFlag", 0);
    f.store().setInt("FastTutorialFlag", c.tutorialShown);
    f.store().setInt("FastReviewFlag", c.reviewShown);
    f.store().setFloat("BestAverageScore1", c.bestAverage);
    // The total is formed from the stored stars of every stage, three at a time.
    for (int left = c.stars, stage = 2; left > 0; left -= 3, ++stage)
      f.store().setInt("StageBestStar" + std::to_string(stage), std::min(left, 3));
    f.store().save();
    game::GameScript& g = f.launch();
    EXPECT_EQ(g.totalStarNum, c.stars);
    // A prompt that comes up turns its stored flag to 1; otherwise the flag keeps the value the
    // case began with.
    EXPECT_EQ(f.store().getInt("FastTutorialFlag", 0), c.tutorial ? 1 : c.tutorialShown) << c.stars;
    EXPECT_EQ(f.store().getInt("FastReviewFlag", 0), c.review ? 1 : c.reviewShown) << c.stars;
    EXPECT_EQ(f.store().pendingCount(), 0u) << "each flag is saved at once";
    // The controller's own copies are not changed.
    EXPECT_EQ(g.fastTutorialFlag, c.tutorialShown);
    EXPECT_EQ(g.fastReviewFlag, c.reviewShown);
    EXPECT_EQ(f.find("totalStarNumObject")->getComponent<platform::Text>()->text, std::to_string(c.stars));
  }
}

// The request is made only where RATE can open its page: on the desktop the software centre's,
// on the web the page the settings name, if it is a web address. Where nothing can open, the
// request is not made and its one-time flag is kept for a start where it can.
TEST(GameStartUp, TheReviewRequestIsMadeOnlyWhereRateOpensItsPage) {
  struct Case {
    const char* what;
    bool webOnly;
    const char* webPage;  // nullptr: the setting is absent
    const char* opened;   // what RATE opens; nullptr: no request
  } cases[] = {
      {"desktop", false, nullptr, "appstream:com.brakkon.Brakkon"},
      {"desktop, with a web page set", false, "https://brakkon.example/play/",
       "appstream:com.brakkon.Brakkon"},
      {"web, page set", true, "https://brakkon.example/play/", "https://brakkon.example/play/"},
      {"web, plain http", true, "http://brakkon.example:8080/", "http://brakkon.example:8080/"},
      {"web, no page", true, nullptr, nullptr},
      {"web, empty page", true, "", nullptr},
      {"web, a script", true, "javascript:alert(1)", nullptr},
      {"web, a file", true, "file:///etc/passwd", nullptr},
      {"web, another site behind a user name", true, "https://brakkon.example@elsewhere.example/", nullptr},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture f("review" + std::to_string(i++));
    f.launch(0);
    f.store().setInt("FastPlayFlag", 0);
    f.store().setInt("FastTutorialFlag", 1);
    f.store().setFloat("BestAverageScore1", 0.4f);
    for (int stage = 2; stage <= 8; ++stage) f.store().setInt("StageBestStar" + std::to_string(stage), 3);
    f.store().save();
    f.sceneValues = [&f, &c](game::GameScript&) {
      f.engine->device().webAddressesOnly = c.webOnly;
      if (c.webPage) f.engine->settings().set("store.webPage", c.webPage);
    };
    game::GameScript& g = f.launch(2);
    EXPECT_EQ(f.store().getInt("FastReviewFlag", 0), c.opened ? 1 : 0);
    // An open window hides the start panel.
    EXPECT_EQ(f.find("gameStartHanteiPanel")->activeSelf(), c.opened == nullptr);
    f.engine->events().drain();
    if (!c.opened) continue;
    g.pushYesButton();
    f.frames(1);
    EXPECT_TRUE(f.find("gameStartHanteiPanel")->activeSelf());
    std::vector<std::string> urls;
    const platform::Json events = f.engine->events().drain();
    for (const platform::Json& e : events.asArray())
      if (e.find("type")->scalarText() == "openUrl") urls.push_back(e.find("url")->scalarText());
    EXPECT_EQ(urls, std::vector<std::string>{c.opened});
  }
}

// A web address is opened and named in the window only when it is plainly one site's page.
TEST(ReviewPage, WebAddressHost) {
  struct Case {
    const char* url;
    const char* host;  // "" when refused
  } cases[] = {
      {"https://brakkon.example/play/", "brakkon.example"},
      {"HTTPS://Brakkon.Example", "brakkon.example"},
      {"http://127.0.0.1:8080/index.html", "127.0.0.1:8080"},
      {"https://brakkon.example?from=game", "brakkon.example"},
      {"https://brakkon.example#top", "brakkon.example"},
      {"", ""},
      {"https://", ""},
      {"https:///path", ""},
      {"brakkon.example/play/", ""},
      {"ftp://brakkon.example/", ""},
      {"javascript:alert(1)", ""},
      {"appstream:com.brakkon.Brakkon", ""},
      {"https://brakkon.example/a page", ""},
      {" https://brakkon.example/", ""},
      {"https://brakkon.example/\n", ""},
      {"https://br\xc3\xa4kkon.example/", ""},
      {"https://user@brakkon.example/", ""},
      {"https://brakkon.example:/", ""},
      {"https://brakkon.example:123456/", ""},
      {"https://brakkon.example:80a/", ""},
      {"https://-brakkon.example/", ""},
      {"https://brakkon_example/", ""},
      {"https://[::1]/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(game::webAddressHost(c.url), c.host) << c.url;
}

// The selected number itself is kept as stored, but names, speeds and records must not be looked
// up with it. The planted 0.2 and 0.1 would show up in the scores if a key were built from it.
TEST(GameStartUp, StoredStageOutsideTheCatalogueUsesTheFallbacksAndNoOutOfRangeKey) {
  for (int stage : {0, 301, -5}) {
    GameFixture f("outside" + std::to_string(stage + 10));
    f.launch(0);
    f.store().setInt("FastPlayFlag", 0);
    f.store().setInt("SlectedStage", stage);
    // A record under a key the game never writes must not be picked up.
    f.store().setFloat("BestAverageScore" + std::to_string(stage), 0.2f);
    f.store().setFloat("BestHighScore" + std::to_string(stage), 0.1f);
    f.store().save();
    game::GameScript& g = f.launch();
    EXPECT_EQ(g.selectedStage, stage);
    EXPECT_EQ(g.stageName, "TestStage1");
    EXPECT_EQ(g.enemyName, "EnemyCity1");
    EXPECT_FLOAT_EQ(g.timeRandomRangeMin, 2.0f);
    EXPECT_FLOAT_EQ(g.timeRandomRangeMax, 2.0f);
    EXPECT_FLOAT_EQ(g.BestAverageScore, 9.99999f);
    EXPECT_FLOAT_EQ(g.BestHighScore, 9.99999f);
  }
}

// The target position and the speed are drawn at random, so they are checked against their ranges;
// the ring scale and the countdown are fixed and checked exactly.
TEST(GameStartUp, RingTargetAndFirstSpeed) {
  GameFixture f("ring");
  f.launch(0);
  f.store().setInt("FastPlayFlag", 0);
  f.store().setInt("SlectedStage", 259);  // crazy: speed varies between 2 and 4
  f.store().save();
  game::GameScript& g = f.launch();
  platform::Vec3 ring = f.find("UIobjCountRing")->transform().localScale();
  EXPECT_FLOAT_EQ(ring.x, 15.8333333f);
  EXPECT_FLOAT_EQ(ring.y, 15.8333333f);
  EXPECT_EQ(ring.z, 0.f);
  platform::Vec3 p = f.find("targetObject")->transform().localPosition();
  EXPECT_GE(p.x, -100.f);
  EXPECT_LE(p.x, 100.f);
  EXPECT_GE(p.y, -300.f);
  EXPECT_LE(p.y, 0.f);
  EXPECT_GE(g.TimeSpeed, 2.0f);
  EXPECT_LE(g.TimeSpeed, 4.0f);
  EXPECT_FLOAT_EQ(g.totalTime, 3.f);
  EXPECT_EQ(g.stageName, "TestStage59");
  EXPECT_EQ(g.enemyName, "EnemyZonbie4");
  // Dials and numerals wait for the ready step; the demo enemy stands in for the five.
  for (const char* name : {"UIobj", "UIobjClockwise", "UIobjCountMiss", "UIobjCount0", "UIobjCount3",
                           "UIobjCountRing", "shareButtonObject"})
    EXPECT_FALSE(f.find(name)->getComponent<platform::Image>()->enabled()) << name;
  EXPECT_TRUE(f.find("readyTextObject")->activeSelf());
  EXPECT_FALSE(f.find("targetClickHanteiObject")->activeSelf());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(g.EnemyModel[static_cast<std::size_t>(i)]->activeSelf());
  // ASSERT rather than EXPECT, so that a missing demo enemy ends the test before the next line
  // dereferences it.
  ASSERT_NE(g.EnemyModelDemo, nullptr);
  EXPECT_TRUE(g.EnemyModelDemo->activeSelf());
  for (int i = 0; i < 5; ++i) ASSERT_NE(g.particles[static_cast<std::size_t>(i)], nullptr);
}

}  // namespace
