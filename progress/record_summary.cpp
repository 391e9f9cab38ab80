/*
 * Reduces lists of per-stage records to one mean per tier and one closest attempt, without
 * touching the store.
 */
#include "progress/record_summary.h"

#include <cmath>
#include <cstddef>

namespace progress {

std::array<float, stages::kTierCount> tierMeans(std::span<const float> averages) {
  std::array<float, stages::kTierCount> means{};
  for (std::size_t i = 0; i < averages.size(); ++i) {
    const int stage = static_cast<int>(i) + stages::kFirstStage;
    means[static_cast<std::size_t>(stages::tierOf(stage))] += averages[i];
  }
  // Always divides by a full tier, so a list that stops short lowers the means of the tiers it
  // leaves incomplete.
  for (float& m : means) m /= stages::kStagesPerTier;
  return means;
}

BestAttempt bestAttemptOf(std::span<const float> bests, float noRecord, int stageBefore) {
  BestAttempt best{noRecord, stageBefore};
  for (std::size_t i = 0; i < bests.size(); ++i) {
    if (std::abs(best.score) > std::abs(bests[i]))
      best = {bests[i], static_cast<int>(i) + stages::kFirstStage};
  }
  return best;
}

}  // namespace progress
