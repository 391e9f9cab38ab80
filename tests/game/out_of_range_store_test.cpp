// Stored values far outside their range (a tampered settings file) are used as the rules say,
// without overflowing: the star total and the neighbours of a selected stage near the int limits.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/game_fixture.h"
#include "platform/input.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

struct Stored {
  const char* key;
  int value;
};

game::GameScript& launchWith(GameFixture& f, const std::vector<Stored>& values) {
  f.launch(0);
  f.store().setInt("FastPlayFlag", 0);
  for (const Stored& v : values) f.store().setInt(v.key, v.value);
  f.store().save();
  return f.launch(2);
}

void tapArrow(GameFixture& f, const char* name) {
  const platform::Vec3 at = f.find(name)->transform().position();
  f.engine->input().push({platform::PointerEvent::Kind::Down, {at.x, at.y}});
  f.frames(1);
  f.engine->input().push({platform::PointerEvent::Kind::Up, {at.x, at.y}});
  f.frames(2);
}

TEST(OutOfRangeStore, StarTotalsHoldAtTheIntLimitsInsteadOfWrapping) {
  const struct {
    const char* name;
    std::vector<Stored> stars;
    int total;
  } cases[] = {
      {"one count at the limit and one more",
       {{"StageAverageStar1", INT_MAX}, {"StageBestStar1", 1}},
       INT_MAX},
      {"two counts at the limit", {{"StageAverageStar1", INT_MAX}, {"StageBestStar2", INT_MAX}}, INT_MAX},
      {"two counts at the lower limit", {{"StageAverageStar1", INT_MIN}, {"StageBestStar1", -1}}, INT_MIN},
      {"large counts that still fit", {{"StageAverageStar1", INT_MAX - 3}, {"StageBestStar1", 3}}, INT_MAX},
      {"counts that cancel", {{"StageAverageStar1", INT_MAX}, {"StageBestStar1", INT_MIN}}, -1},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f("star-limits-" + std::to_string(i++));
    game::GameScript& g = launchWith(f, c.stars);
    EXPECT_EQ(g.totalStarNum, c.total);
    EXPECT_EQ(g.GetTotalStar(), c.total);
  }
}

TEST(OutOfRangeStore, ASelectedStageAtTheIntLimitsStepsWithoutOverflow) {
  // Plenty of stars, so only the stage bound can refuse a step to the right.
  const struct {
    int stored;
    const char* arrow;
    int after;
  } cases[] = {
      {INT_MAX, "yajirushiRight", INT_MAX},      // no stage after the last one
      {INT_MAX, "yajirushiLeft", INT_MAX - 1},   // left steps while above the first stage
      {INT_MIN, "yajirushiLeft", INT_MIN},       // nothing before the first stage
      {INT_MIN, "yajirushiRight", INT_MIN + 1},  // right steps while below the final stage
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.arrow);
    GameFixture f("selection-limits-" + std::to_string(i++));
    game::GameScript& g = launchWith(f, {{"SlectedStage", c.stored}, {"StageAverageStar5", 1000}});
    ASSERT_EQ(g.selectedStage, c.stored);
    tapArrow(f, c.arrow);
    EXPECT_EQ(g.selectedStage, c.after);
    EXPECT_EQ(f.store().getInt("SlectedStage", 0), c.after);
  }
}

}  // namespace
