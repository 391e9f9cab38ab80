/*
 * Stores finished games as rows of doubles in a capped log and works out one stage's timing
 * statistics from them. appendGame numbers a game from the log's last row and writes its taps
 * through rowOf; stageTiming walks back from the newest row, decodes with attemptOf and fills the
 * histogram, grade counts, mean and trend. Rows have to stay in append order, because both the
 * numbering and the grouping into games depend on it.
 */
#include "progress/timing_history.h"

#include <algorithm>
#include <cmath>

#include "platform/settings_store.h"
#include "progress/records.h"

namespace progress {

namespace {

using Kind = platform::RowLog::Kind;

// Positions within a row. The order must match both the column list in timingHistory and the
// values rowOf lists by position.
enum Column { kStage, kGame, kAttempt, kError, kGrade, kTimeScale, kDate };

}  // namespace

platform::RowLog& timingHistory(platform::SettingsStore& store) {
  return store.rowLog("attempts",
                      {{"stage", Kind::Integer},
                       {"game", Kind::Integer},
                       {"attempt", Kind::Integer},
                       {"error", Kind::Real},
                       {"grade", Kind::Integer},
                       {"time_scale", Kind::Real},
                       {"date", Kind::Integer}},
                      kHistoryCapacity);
}

Attempt attemptOf(const platform::RowLog::Row& r) {
  return {static_cast<int>(r[kStage]),        static_cast<int>(r[kGame]),  static_cast<int>(r[kAttempt]),
          static_cast<float>(r[kError]),      static_cast<int>(r[kGrade]), static_cast<float>(r[kTimeScale]),
          static_cast<std::int64_t>(r[kDate])};
}

platform::RowLog::Row rowOf(const Attempt& a) {
  return {static_cast<double>(a.stage), static_cast<double>(a.game),  static_cast<double>(a.attempt),
          static_cast<double>(a.error), static_cast<double>(a.grade), static_cast<double>(a.timeScale),
          static_cast<double>(a.date)};
}

int nextGameNumber(const platform::RowLog& history) {
  // Counting on from the newest row, not from the number of rows, keeps numbers rising after old
  // rows are trimmed.
  return history.rows().empty() ? 1 : static_cast<int>(history.rows().back()[kGame]) + 1;
}

void appendGame(platform::RowLog& history, int stage, std::span<const float> errors,
                std::span<const int> grades, std::span<const float> timeScales, std::int64_t date) {
  const int game = nextGameNumber(history);
  // The shortest list decides, so lists of unequal length are not read past their end.
  const std::size_t n = std::min({errors.size(), grades.size(), timeScales.size()});
  for (std::size_t i = 0; i < n; ++i)
    history.append(rowOf({stage, game, static_cast<int>(i) + 1, errors[i], grades[i], timeScales[i], date}));
}

int histogramBin(float error) {
  // Early (positive) on the left, as on the result strip.
  const double share = (kStripRange - static_cast<double>(error)) / (2.0 * kStripRange);
  // An error of 0.25 gives a share of 0.25 and bin 10; exactly -0.5 gives a share of 1 and bin 40,
  // one past the end, which the clamp brings back to 39.
  const int bin = static_cast<int>(std::floor(share * kHistogramBins));
  return std::clamp(bin, 0, kHistogramBins - 1);
}

double meanError(std::span<const float> errors) {
  if (errors.empty()) return 0;
  double sum = 0;
  for (float e : errors) sum += e;
  return sum / static_cast<double>(errors.size());
}

StageTiming stageTiming(const platform::RowLog& history, int stage) {
  StageTiming out;
  // Newest first: the recent attempts, and whole games by their number (a game's five attempts
  // sit together; a game cut by the trim or lost before its fifth attempt is not a cleared one).
  double sum = 0;
  int currentGame = -1;
  Attempts scores{};
  int found = 0;
  std::vector<float> trend;
  const auto& rows = history.rows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (static_cast<int>((*it)[kStage]) != stage) continue;
    const Attempt a = attemptOf(*it);
    if (out.attempts < kRecentAttempts) {
      ++out.attempts;
      ++out.histogram[static_cast<std::size_t>(histogramBin(a.error))];
      // A grade outside the range is not counted here, yet its tap stays in the histogram and the
      // mean, so the grade counts can add up to less than attempts.
      if (a.grade >= 0 && a.grade < kGradeCount) ++out.gradeCounts[static_cast<std::size_t>(a.grade)];
      sum += a.error;
    }
    if (static_cast<int>(trend.size()) < kTrendGames) {
      if (a.game != currentGame) {
        currentGame = a.game;
        found = 0;
      }
      // Read newest first, a cleared game shows attempts 5, 4, 3, 2, 1 in a row.
      if (a.attempt == kAttempts - found && a.attempt >= 1) {
        scores[static_cast<std::size_t>(a.attempt - 1)] = a.error;
        if (++found == kAttempts) trend.push_back(averageOfAttempts(scores));
      } else {
        // The attempt expected next becomes 5 - 6 = -1, which no row matches until the game number
        // changes. A game holding only attempts 1 to 3 shows 3 where 5 is expected and so stays
        // out of the trend.
        found = kAttempts + 1;  // not a whole game: skip the rest of it
      }
    }
    if (out.attempts >= kRecentAttempts && static_cast<int>(trend.size()) >= kTrendGames) break;
  }
  if (out.attempts > 0) out.meanError = sum / out.attempts;
  out.trend.assign(trend.rbegin(), trend.rend());
  return out;
}

}  // namespace progress
