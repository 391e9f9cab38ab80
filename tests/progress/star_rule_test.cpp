#include "progress/star_rule.h"

#include <gtest/gtest.h>

#include "stages/stage_range.h"

namespace {

using progress::StarKind;

// The thresholds are found through the stage's tier, so a stage rated with its neighbouring
// tier's thresholds fails here.
TEST(Stars, ThresholdsByTierAreInclusive) {
  struct Case {
    int stage;
    float value;
    int average, best;  // stars by the average and by the best thresholds of the stage's tier
  } cases[] = {
      {1, 0.5f, 3, 1},     {1, 0.50001f, 2, 0}, {1, 0.7f, 2, 0},     {1, 0.9f, 1, 0},    {1, 0.91f, 0, 0},
      {100, 0.1f, 3, 3},   {101, 0.1f, 3, 2},   {201, 0.1f, 3, 1},   {201, 0.01f, 3, 3}, {200, 0.3f, 3, 1},
      {1, 9.99999f, 0, 0}, {201, 0.05f, 3, 2},  {150, 0.5f, 2, 0},   {150, 0.7f, 1, 0},  {250, 0.3f, 2, 0},
      {250, 0.5f, 1, 0},   {150, 0.05f, 3, 3},  {250, 0.011f, 3, 2}, {101, -0.1f, 3, 2}, {201, -0.05f, 3, 2},
  };
  for (auto c : cases) {
    const stages::Tier tier = stages::tierOf(c.stage);
    EXPECT_EQ(
        progress::starsOf(StarKind::Average, c.value, progress::starThresholds(StarKind::Average, tier)),
        c.average)
        << c.stage << " " << c.value;
    EXPECT_EQ(progress::starsOf(StarKind::Best, c.value, progress::starThresholds(StarKind::Best, tier)),
              c.best)
        << c.stage << " " << c.value;
  }
}

}  // namespace
