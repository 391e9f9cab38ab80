// The history of judged taps: every attempt of every game kept in its own table of the saved
// progress, the newest 10,000, and what the records window reads from it for one stage.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/row_log.h"

namespace platform {
class SettingsStore;
}

namespace progress {

inline constexpr std::size_t kHistoryCapacity = 10000;
// The grades as the judgement numbers them: too late 0, good 1, great 2, amazing 3, fantastic 4,
// too early 5.
inline constexpr int kGradeCount = 6;

// One judged tap.
struct Attempt {
  int stage = 0;
  int game = 0;     // counts games across the history, so that a game's attempts are found together
  int attempt = 0;  // 1..5 within its game
  float error = 0;  // the value judged, positive early
  int grade = 0;
  float timeScale = 1;    // the global time scale at the tap
  std::int64_t date = 0;  // seconds since 1970-01-01 UTC
  bool operator==(const Attempt&) const = default;
};

// The history of the store's file (made and loaded on first use).
platform::RowLog& timingHistory(platform::SettingsStore& store);
Attempt attemptOf(const platform::RowLog::Row& row);
platform::RowLog::Row rowOf(const Attempt& a);
// The number the next stored game takes.
int nextGameNumber(const platform::RowLog& history);
// Adds a game's judged attempts (1..5 of them), numbered as one new game; they are saved with the
// store's next save.
void appendGame(platform::RowLog& history, int stage, std::span<const float> errors,
                std::span<const int> grades, std::span<const float> timeScales, std::int64_t date);

// What the records window shows for a stage.
inline constexpr int kRecentAttempts = 100;
inline constexpr int kTrendGames = 20;
inline constexpr int kHistogramBins = 40;  // over +0.5 (early, bin 0) to -0.5 (late)
inline constexpr float kStripRange = 0.5f;
struct StageTiming {
  int attempts = 0;  // of the last kRecentAttempts on the stage
  std::array<int, kHistogramBins> histogram{};
  std::array<int, kGradeCount> gradeCounts{};
  double meanError = 0;      // signed, over those attempts
  std::vector<float> trend;  // the averages of the stage's last kTrendGames cleared games, oldest first
};
StageTiming stageTiming(const platform::RowLog& history, int stage);
// The bin of an error: errors beyond the range fall in the bin at its edge.
int histogramBin(float error);
// The signed mean of a game's attempts (0 for none).
double meanError(std::span<const float> errors);

}  // namespace progress
