/*
 * Checks the record arithmetic on plain numbers, with no engine or scene. Scores are signed
 * distances from zero, so bests and averages go by magnitude, and a new score must be strictly
 * closer to replace an old one. The summary tests start from 300 stage values and change a few, so
 * that each expected result can be worked out by hand.
 */
#include "progress/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "progress/record_summary.h"
#include "progress/unlock_rule.h"

namespace {

TEST(Records, ReplacementIsStrictAndBestsCompareByMagnitude) {
  EXPECT_TRUE(progress::beatsAverageRecord(0.3f, 0.2f));
  EXPECT_FALSE(progress::beatsAverageRecord(0.2f, 0.2f));
  EXPECT_FALSE(progress::beatsAverageRecord(0.1f, 0.2f));
  EXPECT_TRUE(progress::beatsBestRecord(0.04f, -0.03f));
  EXPECT_TRUE(progress::beatsBestRecord(-0.04f, 0.03f));
  EXPECT_FALSE(progress::beatsBestRecord(0.03f, -0.03f));
  EXPECT_FALSE(progress::beatsBestRecord(-0.02f, 0.03f));
}

TEST(Records, TheFirstAttemptAlwaysBecomesTheBestLaterOnesWhenStrictlyCloser) {
  // The first attempt wins even against a stored 0.0, which no later score could beat.
  EXPECT_TRUE(progress::becomesBestAttempt(1, 0.0f, 0.9f));
  EXPECT_FALSE(progress::becomesBestAttempt(2, 0.2f, -0.2f));
  EXPECT_TRUE(progress::becomesBestAttempt(3, -0.2f, 0.1f));
  EXPECT_FALSE(progress::becomesBestAttempt(5, 0.1f, -0.3f));
}

TEST(Records, TheAverageIsOfMagnitudes) {
  // (0.3 + 0.02 + 0.02 + 0.5 + 0.9) / 5 = 0.348; signed values would cancel.
  EXPECT_FLOAT_EQ(progress::averageOfAttempts({0.3f, -0.02f, 0.02f, -0.5f, 0.9f}), 0.348f);
  EXPECT_FLOAT_EQ(progress::averageOfAttempts({-0.1f, -0.1f, -0.1f, -0.1f, -0.1f}), 0.1f);
}

TEST(RecordSummary, TierMeansCountEveryStageOfTheirTier) {
  std::vector<float> averages(300, 1.0f);
  averages[4] = 0.5f;     // stage 5
  averages[100] = 0.0f;   // stage 101: hard
  averages[299] = 11.0f;  // stage 300: crazy
  const auto means = progress::tierMeans(averages);
  // Each tier holds 100 stages: (99 + 0.5) / 100 = 0.995, and for the last (99 + 11) / 100 = 1.1.
  EXPECT_FLOAT_EQ(means[0], 0.995f);
  EXPECT_FLOAT_EQ(means[1], 0.99f);
  EXPECT_FLOAT_EQ(means[2], 1.1f);
}

TEST(RecordSummary, BestAttemptKeepsTheLowerStageOnTiesAndTheStageBeforeWithoutRecords) {
  std::vector<float> bests(300, 9.99999f);
  EXPECT_EQ(progress::bestAttemptOf(bests, 9.99999f, 42).stage, 42);
  EXPECT_FLOAT_EQ(progress::bestAttemptOf(bests, 9.99999f, 42).score, 9.99999f);
  bests[149] = -0.02f;  // stage 150
  bests[19] = 0.02f;    // stage 20
  bests[250] = 0.5f;
  const auto best = progress::bestAttemptOf(bests, 9.99999f, 42);
  // Stages 20 and 150 tie at magnitude 0.02.
  EXPECT_EQ(best.stage, 20);
  EXPECT_FLOAT_EQ(best.score, 0.02f);
}

TEST(UnlockRule, StepRightNeedsANextStageAndItsStars) {
  EXPECT_TRUE(progress::canStepRight(1, 300, 3, 3));
  EXPECT_FALSE(progress::canStepRight(1, 300, 2, 3));
  // Stars are plentiful here; the missing next stage alone forbids the step.
  EXPECT_FALSE(progress::canStepRight(300, 300, 1800, 24));
  EXPECT_TRUE(progress::canStepRight(299, 300, 1800, 1348));
  EXPECT_TRUE(progress::hasStarsFor(24, 24));
  EXPECT_FALSE(progress::hasStarsFor(23, 24));
}

}  // namespace
