// An arrow pressed during the ready delay and released once the countdown is up: the release
// runs the swap of the scenery while a game is in progress. The game keeps its own enemies, and
// nothing the controller refers to is a destroyed object (the sanitizer build catches any use).
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

// A field of the controller as the console reads it: references print their object's path.
std::string field(const game::GameScript& g, const std::string& name, int index = -1) {
  platform::Fields f;
  g.inspect(f);
  const platform::Json* v = f.json().find(name);
  if (!v) return "<no field " + name + ">";
  if (index >= 0) return v->asArray().at(static_cast<std::size_t>(index)).scalarText();
  return v->scalarText();
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(SwapDuringGame, TheGameKeepsItsCurrentEnemyAndNoReferenceDangles) {
  GameFixture f("swap-during-game");
  f.launch(0);
  f.store().setInt("FastPlayFlag", 0);
  f.store().setInt("SlectedStage", 1);
  f.store().save();
  game::GameScript& g = f.launch();
  auto& in = f.engine->input();
  in.push({platform::PointerEvent::Kind::Down, {540, 960}});
  f.frames(1);
  in.push({platform::PointerEvent::Kind::Up, {540, 960}});
  f.frames(10);
  ASSERT_TRUE(g.gameStartFlag);
  ASSERT_FALSE(g.gameReadyFlag);

  // Press the left arrow during the ready delay and hold it until the countdown is up.
  const platform::Vec3 arrow = f.find("yajirushiLeft")->transform().position();
  in.push({platform::PointerEvent::Kind::Down, {arrow.x, arrow.y}});
  f.frames(1);
  ASSERT_EQ(f.engine->pressedObject(), f.find("yajirushiLeft"));
  for (int i = 0; i < 400 && !g.gameReadyFlag; ++i) f.frames(1);
  ASSERT_TRUE(g.gameReadyFlag);
  platform::GameObject* current = g.EnemyModel[0];
  ASSERT_NE(current, nullptr);
  ASSERT_TRUE(current->activeInHierarchy());
  ASSERT_TRUE(startsWith(field(g, "particle"), current->path() + "/")) << field(g, "particle");

  in.push({platform::PointerEvent::Kind::Up, {arrow.x, arrow.y}});
  f.frames(2);  // the swap, then the end of frame where destroyed objects go

  EXPECT_EQ(g.EnemyModel[0], current);
  EXPECT_TRUE(current->activeInHierarchy());
  EXPECT_FALSE(g.EnemyModelDemo && g.EnemyModelDemo->activeInHierarchy());
  for (std::size_t i = 0; i < g.EnemyModel.size(); ++i) {
    ASSERT_NE(g.EnemyModel[i], nullptr);
    EXPECT_FALSE(g.EnemyModel[i]->isDestroyed());
    EXPECT_EQ(field(g, "EnemyModelScript", static_cast<int>(i)), g.EnemyModel[i]->path());
    EXPECT_TRUE(startsWith(field(g, "particles", static_cast<int>(i)), g.EnemyModel[i]->path() + "/"));
  }
  EXPECT_TRUE(startsWith(field(g, "particle"), current->path() + "/")) << field(g, "particle");

  // A good hit plays the grade's effect and knocks out this same enemy.
  g.totalTime = 0.01f;
  g.atackEnemy();
  f.frames(5);
  EXPECT_EQ(g.StageCount, 1);
  EXPECT_TRUE(current->activeInHierarchy());
  // Every enemy is still the one the game started with, also through a whole game.
  for (int k = 1; k < 5 && !g.gameClearFlag; ++k) {
    for (int i = 0; i < 2000 && g.rendaBoushi == 1; ++i) f.frames(1);
    g.totalTime = 0.02f;
    g.atackEnemy();
  }
  for (int i = 0; i < 2000 && !g.gameClearFlag; ++i) f.frames(1);
  EXPECT_TRUE(g.gameClearFlag);
  EXPECT_EQ(g.EnemyModel[0], current);
}

// Outside a game the swap still replaces the line-up, and the controller's references follow it.
TEST(SwapDuringGame, OnTheStartScreenTheSwapReplacesTheLineUp) {
  GameFixture f("swap-on-start-screen");
  f.launch(0);
  f.store().setInt("FastPlayFlag", 0);
  f.store().setInt("SlectedStage", 1);
  f.store().save();
  game::GameScript& g = f.launch(2);
  platform::GameObject* before = g.EnemyModel[0];
  ASSERT_NE(before, nullptr);
  const platform::Vec3 arrow = f.find("yajirushiLeft")->transform().position();
  auto& in = f.engine->input();
  in.push({platform::PointerEvent::Kind::Down, {arrow.x, arrow.y}});
  f.frames(1);
  in.push({platform::PointerEvent::Kind::Up, {arrow.x, arrow.y}});
  f.frames(2);
  EXPECT_NE(g.EnemyModel[0], before);
  ASSERT_NE(g.EnemyModel[0], nullptr);
  EXPECT_FALSE(g.EnemyModel[0]->isDestroyed());
  EXPECT_TRUE(g.EnemyModelDemo && g.EnemyModelDemo->activeInHierarchy());
}

}  // namespace
