/*
 * Pins the values that the catalogue gives for a stage number: stars to unlock, enemy speeds,
 * enemy set and background. Hand-written rows sit mostly at the borders where a rule changes, and
 * two sweeps over stages 1 to 300 cover what lies between. Numbers outside that range are legal
 * input and must give a fixed fallback.
 */
#include "stages/stage_catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "stages/stage_range.h"

namespace {

using namespace stages;

// The rows fit steps of 3 stars up to stage 49 (48 * 3 = 144), 4 up to 100 (144 + 51 * 4 = 348)
// and 5 after that (348 + 200 * 5 = 1348).
TEST(StageCatalogue, UnlockRequirementTable) {
  struct Case {
    int stage, stars;
  } cases[] = {{1, 0},     {2, 3},      {49, 144}, {50, 148}, {100, 348}, {101, 353},
               {201, 853}, {300, 1348}, {301, 24}, {0, 24},   {-1, 24}};
  for (auto c : cases) EXPECT_EQ(unlockNeed(c.stage), c.stars) << "stage " << c.stage;
}

TEST(StageCatalogue, EveryStageNeedsMoreThanTheOneBefore) {
  for (int s = 2; s <= 300; ++s) EXPECT_GT(unlockRequirement(s), unlockRequirement(s - 1)) << "stage " << s;
}

// Exact comparison works because halves have an exact float form. In these rows min and max differ
// only from stage 201 on.
TEST(StageCatalogue, SpeedRangeTable) {
  struct Case {
    int stage;
    float min, max;
  } cases[] = {{1, 2.0f, 2.0f},   {9, 2.5f, 2.5f},   {49, 2.5f, 2.5f},  {50, 2.5f, 2.5f},  {98, 3.0f, 3.0f},
               {99, 3.5f, 3.5f},  {100, 4.0f, 4.0f}, {101, 3.0f, 3.0f}, {149, 3.5f, 3.5f}, {159, 4.0f, 4.0f},
               {200, 5.0f, 5.0f}, {201, 2.0f, 3.0f}, {259, 2.0f, 4.0f}, {300, 2.0f, 5.0f}, {0, 2.0f, 2.0f},
               {301, 2.0f, 2.0f}, {59, 3.0f, 3.0f},  {58, 2.5f, 2.5f},  {10, 2.0f, 2.0f}};
  for (auto c : cases) {
    EXPECT_EQ(speedMin(entryOf(c.stage)), c.min) << "stage " << c.stage;
    EXPECT_EQ(speedMax(entryOf(c.stage)), c.max) << "stage " << c.stage;
  }
}

TEST(StageCatalogue, EnemySetTable) {
  struct Case {
    int stage;
    const char* set;
  } cases[] = {{1, "EnemyCity1"},     {2, "EnemyCity2"},      {3, "EnemyCity3"},     {4, "EnemyCity1"},
               {7, "EnemyCity1"},     {8, "EnemyCity2"},      {9, "EnemyCityBoss"},  {10, "EnemyHeist1"},
               {18, "EnemyHeist3"},   {19, "EnemyHeistBoss"}, {29, "EnemyCityBoss"}, {39, "EnemyFarmBoss"},
               {49, "EnemyGangBoss"}, {59, "EnemyZonbie4"},   {72, "EnemyZonbie6"},  {99, "EnemyZonbie2"},
               {100, "EnemyAlien"},   {101, "EnemyCity1"},    {300, "EnemyAlien"},   {0, "EnemyCity1"},
               {301, "EnemyCity1"}};
  for (auto c : cases) EXPECT_EQ(enemySetName(c.stage), c.set) << "stage " << c.stage;
}

// The set drops repeats, so a misspelt or newly added name changes the count, and 26 must then
// change too.
TEST(StageCatalogue, UsesTwentySixDistinctEnemySets) {
  std::set<std::string> names;
  for (int s = 1; s <= 300; ++s) names.insert(enemySetName(s));
  EXPECT_EQ(names.size(), 26u);
}

// Backgrounds repeat every 100 stages: 250 gives 50, while 300 gives 100 and not 0.
TEST(StageCatalogue, BackgroundTable) {
  struct Case {
    int stage;
    const char* bg;
  } cases[] = {{1, "TestStage1"},   {2, "TestStage2"},    {100, "TestStage100"},
               {101, "TestStage1"}, {250, "TestStage50"}, {300, "TestStage100"},
               {0, "TestStage1"},   {301, "TestStage1"},  {-7, "TestStage1"}};
  for (auto c : cases) EXPECT_EQ(backgroundName(c.stage), c.bg) << "stage " << c.stage;
}

}  // namespace
