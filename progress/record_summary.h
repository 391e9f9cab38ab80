// The best-score window's sums over all stages: the mean best average of each tier and the best
// attempt of all, with the stage it was made on.
#pragma once

#include <array>
#include <span>

#include "stages/stage_range.h"

namespace progress {

// By tier (normal, hard, crazy): the mean of the stages' best averages, a stage without a
// record counting with the no-record value. averages holds one record per stage, stage 1 first.
std::array<float, stages::kTierCount> tierMeans(std::span<const float> averages);

struct BestAttempt {
  float score;
  int stage;
};
// The closest best attempt of all stages (bests: one per stage, stage 1 first) and its stage;
// ties keep the lower stage. With nothing closer than the no-record value the score is that
// value and the stage stays stageBefore.
BestAttempt bestAttemptOf(std::span<const float> bests, float noRecord, int stageBefore);

}  // namespace progress
