// The controller's stage look-ups read its per-stage tables; they must answer what the stage
// catalogue answers, inside the range and outside it.
#include <gtest/gtest.h>

#include "game/game_script.h"
#include "stages/stage_catalogue.h"

namespace {

TEST(StageLookups, TheControllersTablesAnswerTheCatalogueForEveryNumber) {
  game::GameScript g;
  g.SetStageAndEnemyName();  // the step of start-up that fills the enemy-set table
  for (int n = -5; n <= 305; ++n) {
    const int entry = stages::entryOf(n);
    EXPECT_EQ(g.GetUnlockStarNum(n), stages::unlockNeed(n)) << n;
    EXPECT_EQ(g.GetRandomSpeedMin(n), stages::speedMin(entry)) << n;
    EXPECT_EQ(g.GetRandomSpeedMax(n), stages::speedMax(entry)) << n;
    EXPECT_EQ(g.GetEnemyObject(n), stages::enemySetName(entry)) << n;
    EXPECT_EQ(g.GetBGObject(n), stages::backgroundName(n)) << n;
  }
  // Outside 1..300 the unlock need is stage 9's and every other look-up stage 1's.
  EXPECT_EQ(g.GetUnlockStarNum(301), g.GetUnlockStarNum(9));
  EXPECT_EQ(g.GetRandomSpeedMin(0), g.GetRandomSpeedMin(1));
  EXPECT_NE(g.GetRandomSpeedMin(0), g.GetRandomSpeedMin(9));
}

TEST(StageLookups, SceneValuesInTheEnemyTableAreReplacedAtStartUp) {
  game::GameScript g;
  g.enemyObject_Stage[5] = "SomethingElse";
  g.SetStageAndEnemyName();
  EXPECT_EQ(g.GetEnemyObject(5), "EnemyCity2");
}

}  // namespace
