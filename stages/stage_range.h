// The stage numbers and their tiers: stages 1..300 in three tiers of one hundred (normal, hard,
// crazy). Every other rule that needs a bound, a tier or a place in a tier asks here.
#pragma once

#include <limits>

namespace stages {

inline constexpr int kFirstStage = 1;
inline constexpr int kLastStage = 300;
inline constexpr int kStageCount = kLastStage - kFirstStage + 1;
inline constexpr int kStagesPerTier = 100;

enum class Tier { Normal, Hard, Crazy };
inline constexpr int kTierCount = 3;

// The numbers next to n, held at the ends of int: a stored selection far out of range (a tampered
// file) still has neighbours, themselves out of range, instead of overflowing.
constexpr int stageAfter(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : n; }
constexpr int stageBefore(int n) { return n > std::numeric_limits<int>::min() ? n - 1 : n; }

// Whether n names a stage (1..300).
constexpr bool isStage(int n) { return n >= kFirstStage && n <= kLastStage; }

// Stages 201 and above are crazy, 101 and above hard, everything else (0 and below included)
// normal.
constexpr Tier tierOf(int stage) {
  if (stage > 2 * kStagesPerTier) return Tier::Crazy;
  if (stage > kStagesPerTier) return Tier::Hard;
  return Tier::Normal;
}

// 1..100: the stage's place in its tier, for a stage 1..300.
constexpr int placeInTier(int stage) { return ((stage - 1) % kStagesPerTier) + 1; }

}  // namespace stages
