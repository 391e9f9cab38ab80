// What the records window reads from the history of judged taps, and the offset rules.
#include "progress/timing_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/compat.h"
#include "progress/records.h"
#include "progress/timing_offset.h"

namespace {

using progress::Attempt;
using progress::Calibration;

// Fills a row log with made-up games and checks the figures drawn from it, then checks the
// arithmetic of the timing offset and its calibration. makeLog() supplies the empty log, addGame()
// writes a game through appendGame(), and stageTiming() reduces the rows of one stage to a count,
// a mean, grade counts and a trend. The offset and calibration tests work on plain numbers and
// need no log. Throughout, a positive error is an early tap and a negative one a late tap.
platform::RowLog makeLog() {
  return platform::RowLog("attempts",
                          {{"stage"}, {"game"}, {"attempt"}, {"error"}, {"grade"}, {"time_scale"}, {"date"}},
                          progress::kHistoryCapacity);
}

// Gives every attempt grade 4, time scale 1 and the same date, so games differ only in stage,
// length and errors.
void addGame(platform::RowLog& log, int stage, std::vector<float> errors) {
  std::vector<int> grades(errors.size(), 4);
  std::vector<float> scales(errors.size(), 1);
  progress::appendGame(log, stage, errors, grades, scales, 1700000000);
}

TEST(TimingHistory, AGameIsNumberedAndStoredAttemptByAttempt) {
  platform::RowLog log = makeLog();
  addGame(log, 7, {0.5f, -0.25f});
  addGame(log, 9, {0.125f});
  ASSERT_EQ(log.size(), 3u);
  // Games are numbered across all stages and attempts within their game, both from 1: stage 9's
  // first game is number 2, because stage 7 has taken 1.
  EXPECT_EQ(progress::attemptOf(log.rows()[1]), (Attempt{7, 1, 2, -0.25f, 4, 1, 1700000000}));
  EXPECT_EQ(progress::attemptOf(log.rows()[2]), (Attempt{9, 2, 1, 0.125f, 4, 1, 1700000000}));
  EXPECT_EQ(progress::nextGameNumber(log), 3);
}

TEST(TimingHistory, TheTrendTakesOnlyWholeGamesOfTheStageOldestFirst) {
  platform::RowLog log = makeLog();
  addGame(log, 1, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
  addGame(log, 2, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f});  // another stage
  addGame(log, 1, {0.2f, -0.2f, 0.2f});             // lost before its fourth attempt
  addGame(log, 1, {0.05f, -0.05f, 0.05f, -0.05f, 0.4f});
  const progress::StageTiming t = progress::stageTiming(log, 1);
  // 5 + 3 + 5: the game that was cut short counts towards the attempts, the mean and the grades,
  // but gets no point in the trend.
  EXPECT_EQ(t.attempts, 13);
  ASSERT_EQ(t.trend.size(), 2u);
  EXPECT_EQ(t.trend[0], progress::averageOfAttempts({0.1f, 0.1f, 0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(t.trend[1], progress::averageOfAttempts({0.05f, -0.05f, 0.05f, -0.05f, 0.4f}));
  // Summed as doubles in the order of the rows, so that the result can agree to the last few bits.
  double mean = 0;
  for (float e : {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f, -0.2f, 0.2f, 0.05f, -0.05f, 0.05f, -0.05f, 0.4f})
    mean += e;
  EXPECT_DOUBLE_EQ(t.meanError, mean / 13);
  EXPECT_EQ(t.gradeCounts[4], 13);

  // A stage without rows must give a mean of 0 and not the NaN of 0 / 0.
  const progress::StageTiming never = progress::stageTiming(log, 3);
  EXPECT_EQ(never.attempts, 0);
  EXPECT_TRUE(never.trend.empty());
  EXPECT_EQ(never.meanError, 0);
}

TEST(TimingHistory, TheWindowReadsTheLastHundredAttemptsAndTwentyGames) {
  platform::RowLog log = makeLog();
  for (int g = 1; g <= 30; ++g) {
    // The error carries the game's number, so the ends of the trend tell which games were taken.
    const float e = static_cast<float>(g) / 100;
    addGame(log, 5, {e, e, e, e, e});
    // Rows of another stage in between must not use up stage 5's window of 100.
    addGame(log, 6, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f});
  }
  const progress::StageTiming t = progress::stageTiming(log, 5);
  EXPECT_EQ(t.attempts, 100);
  ASSERT_EQ(t.trend.size(), 20u);
  EXPECT_FLOAT_EQ(t.trend.front(), 0.11f);  // games 11..30
  EXPECT_FLOAT_EQ(t.trend.back(), 0.30f);
  // Games 11..30, five attempts each.
  EXPECT_NEAR(t.meanError, 0.205, 1e-6);
}

TEST(TimingHistory, HistogramBinsRunFromEarlyToLateAndHoldTheEnds) {
  const struct {
    float error;
    int bin;
  } cases[] = {{0.5f, 0},  {0.9f, 0},     {0.476f, 0},   {0.474f, 1}, {0.001f, 19},
               {0.0f, 20}, {-0.001f, 20}, {-0.026f, 21}, {-0.5f, 39}, {-3.0f, 39}};
  for (const auto& c : cases) EXPECT_EQ(progress::histogramBin(c.error), c.bin) << c.error;
}

TEST(TimingOffset, NoOffsetJudgesTheCountdownItself) {
  const float values[] = {0.0f,        -0.0f,        0.00999999978f, -0.5f,     0.5f,
                          0.99999994f, -0.99999994f, 1e-30f,         0.0499999f};
  // Compares bits because == takes 0.0 and -0.0 for equal.
  for (float v : values)
    EXPECT_EQ(compat::bit_cast<std::uint32_t>(progress::judgedValue(v, 0)),
              compat::bit_cast<std::uint32_t>(v))
        << v;
}

TEST(TimingOffset, AnOffsetIsTakenOffAndNeverCrossesTheRefusalBounds) {
  // The largest float below 1. A judged value that would pass the bound stops here: 0.98 - (-0.25)
  // = 1.23 becomes this value.
  const float inner = std::nextafter(1.0f, 0.0f);
  const struct {
    float countdown, offset, judged;
  } cases[] = {{-0.02f, -0.02f, 0.0f}, {0.0f, 0.02f, -0.02f}, {0.98f, -0.25f, inner},
               {-0.9f, 0.25f, -inner}, {0.5f, -0.01f, 0.51f}, {-0.99f, -0.01f, -0.98f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(progress::judgedValue(c.countdown, c.offset), c.judged);
}

TEST(TimingOffset, OnlyAnOffsetWithinAQuarterSecondIsUsable) {
  EXPECT_TRUE(progress::usableOffset(0.25f));
  EXPECT_TRUE(progress::usableOffset(-0.25f));
  EXPECT_FALSE(progress::usableOffset(0.2500001f));
  // NaN fails every ordered comparison, so the range test must be one that a value has to pass,
  // not one that rejects what is too large.
  EXPECT_FALSE(progress::usableOffset(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(progress::usableOffset(std::numeric_limits<float>::infinity()));
}

TEST(TimingOffset, TheCalibrationOffersTheMedianOfTheTapsNearZero) {
  // Marks a place in the list without a usable tap; it is not counted as kept.
  const float none = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<float> taps;
    Calibration::Outcome outcome;
    int kept;
    float median;
  } cases[] = {
      {"eight taps, even count",
       {-0.03f, -0.01f, -0.02f, -0.04f, 0.0f, -0.02f, -0.02f, -0.03f},
       Calibration::Outcome::Offered,
       8,
       -0.02f},
      {"far taps left out, odd count",
       {0.6f, -0.05f, -0.7f, -0.04f, -0.03f, none, -0.02f, -0.06f},
       Calibration::Outcome::Offered,
       5,
       -0.04f},
      {"a tap at exactly 0.5 still counts",
       {0.5f, 0.5f, 0.5f, -0.5f, -0.5f, none, none, none},
       Calibration::Outcome::TooFar,
       5,
       0.5f},
      {"four kept are too few",
       {0.01f, 0.01f, 0.01f, 0.01f, 0.9f, none, none, -0.51f},
       Calibration::Outcome::TooFewTaps,
       4,
       0},
      {"a median past a quarter second",
       {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
       Calibration::Outcome::TooFar,
       8,
       0.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Calibration r = progress::calibrate(c.taps);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.kept, c.kept);
    // With too few taps the median is not part of the result that is checked, and the 0 in the
    // table is only a filler.
    if (c.outcome != Calibration::Outcome::TooFewTaps) {
      EXPECT_FLOAT_EQ(r.median, c.median);
    }
  }
}

}  // namespace
