/*
 * Checks how a stage number splits into a tier and a place within it, then how music tracks and
 * preview names map to numbers. The rows sit at the edges, where an off-by-one would show.
 */
#include "stages/stage_range.h"

#include <gtest/gtest.h>

#include "stages/stage_music.h"
#include "stages/stage_previews.h"

namespace {

using stages::Tier;

// Each tier holds 100 stages, so 201 is place 1 of Crazy. Outside the range tierOf still answers
// with the nearest tier, so isStage must be asked separately.
TEST(StageRange, TiersAndPlacesAtEveryBorder) {
  struct Case {
    int stage;
    bool isStage;
    Tier tier;
    int place;  // checked for stages only
  } cases[] = {{-1, false, Tier::Normal, 0},   {0, false, Tier::Normal, 0},   {1, true, Tier::Normal, 1},
               {100, true, Tier::Normal, 100}, {101, true, Tier::Hard, 1},    {200, true, Tier::Hard, 100},
               {201, true, Tier::Crazy, 1},    {300, true, Tier::Crazy, 100}, {301, false, Tier::Crazy, 0}};
  for (auto c : cases) {
    EXPECT_EQ(stages::isStage(c.stage), c.isStage) << c.stage;
    EXPECT_EQ(stages::tierOf(c.stage), c.tier) << c.stage;
    if (c.isStage) {
      EXPECT_EQ(stages::placeInTier(c.stage), c.place) << c.stage;
    }
  }
  EXPECT_EQ(stages::kStageCount, 300);
}

TEST(StageMusic, TrackNamesAndTheSilentNumbersAbove300) {
  // Track 0 still has a name, "bgm01", so silence can be told only from the number.
  EXPECT_EQ(stages::trackOf(301), 0);
  EXPECT_EQ(stages::trackOf(300), 11);
  EXPECT_EQ(stages::trackOf(-4), 1);
  EXPECT_EQ(stages::trackName(0), "bgm01");
  EXPECT_EQ(stages::trackName(9), "bgm09");
  EXPECT_EQ(stages::trackName(11), "bgm11");
}

// Only 1 to 100 without a leading zero counts; anything else gives 1, so "preview07" is not 7.
TEST(StagePreviews, IndexOfAName) {
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"preview1", 1},    {"preview100", 100}, {"preview101", 1}, {"preview0", 1},
               {"preview07", 1},   {"previewX", 1},     {"preview", 1},    {"preview-3", 1},
               {"preview1000", 1}, {"preview42", 42}};
  for (auto c : cases) EXPECT_EQ(stages::previewIndex(c.name), c.index) << c.name;
}

}  // namespace
