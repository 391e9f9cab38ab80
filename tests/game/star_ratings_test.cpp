// The star ratings of the result and start screens, the per-stage star memory and the total.
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

// Each argument contradicts the stored best: 5 would be a poor score where three stars are due,
// and 0 a perfect one where a single star is due.
TEST(Stars, BestSettersRateTheAbsoluteGameBestAndIgnoreTheirArgument) {
  GameFixture f("best-setter");
  game::GameScript& g = f.launch();
  g.selectedStage = 250;
  // Rated by its distance from zero, 0.01, which earns three stars.
  g.bestScore = -0.01f;
  g.SetBestScoreStarObjectCrazy(5.f);
  EXPECT_EQ(g.getStarNum, 3);
  EXPECT_TRUE(f.find("bestStarObject2")->getComponent<platform::Image>()->enabled());
  // One star lights image 0 and leaves image 1 dark: the image number is one below the star count,
  // as image 2 was for three stars.
  g.bestScore = 0.07f;
  g.SetBestScoreStarObjectCrazy(0.f);
  EXPECT_EQ(g.getStarNum, 1);
  EXPECT_TRUE(f.find("bestStarObject0")->getComponent<platform::Image>()->enabled());
  EXPECT_FALSE(f.find("bestStarObject1")->getComponent<platform::Image>()->enabled());
}

TEST(Stars, TotalOverAllStagesIncludingThe300th) {
  GameFixture f("total");
  f.launch(0);
  f.store().setInt("FastPlayFlag", 0);
  // Three average and three best stars on each of 300 stages give 6 * 300 = 1800; counting stage
  // 301 as well would give 1803.
  for (int n = 1; n <= 300; ++n) {
    f.store().setInt("StageAverageStar" + std::to_string(n), 3);
    f.store().setInt("StageBestStar" + std::to_string(n), 3);
  }
  f.store().setInt("StageAverageStar301", 3);  // no such stage: never read
  f.store().save();
  game::GameScript& g = f.launch();
  EXPECT_EQ(g.totalStarNum, 1800);
  // The array starts at 0, so index 299 holds stage 300.
  EXPECT_EQ(g.averageStageStars[299], 3);
  EXPECT_EQ(f.find("totalStarNumObject")->getComponent<platform::Text>()->text, "1800");
}

TEST(Stars, StartScreenShowsRecordsWithoutPlusAndNoStarsWhenNeverCleared) {
  GameFixture f("title");
  f.launch(0);
  f.store().setInt("FastPlayFlag", 0);
  f.store().save();
  f.launch();
  EXPECT_EQ(f.find("bestAverageScoreObject")->getComponent<platform::Text>()->text, "9.99999");
  EXPECT_EQ(f.find("bestHighScoreObject")->getComponent<platform::Text>()->text, "9.99999");
  for (int k = 0; k < 3; ++k)
    EXPECT_FALSE(f.find("averageStarObject" + std::to_string(k) + "_title")
                     ->getComponent<platform::Image>()
                     ->enabled());
  // The record is saved before the next launch, whose start-up fills the labels; 0.04 prints with
  // five decimals and still reaches the third star.
  f.store().setFloat("BestHighScore1", 0.04f);
  f.store().save();
  f.launch();
  EXPECT_EQ(f.find("bestHighScoreObject")->getComponent<platform::Text>()->text, "0.04000");
  EXPECT_TRUE(f.find("bestStarObject2_title")->getComponent<platform::Image>()->enabled());
}

TEST(Stars, SaveStarsOutsideTheCatalogueWriteNothing) {
  GameFixture f("save-outside");
  game::GameScript& g = f.launch();
  // Both neighbours of the range 1..300 and a negative number.
  for (int stage : {0, 301, -3}) {
    g.selectedStage = stage;
    g.SaveAverageStar(3);
    g.SaveBestStar(3);
  }
  EXPECT_EQ(g.GetTotalStar(), 0);
  // The total alone would miss a stray write, as it skips stages outside the range; searching the
  // key names finds one under any number, such as StageAverageStar0.
  for (const auto& k : f.store().keys()) EXPECT_EQ(k.find("Star"), std::string::npos) << k;
}

}  // namespace
