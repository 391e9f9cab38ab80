// The star rule shared by every rating, and the one table of its thresholds. A value at or below
// a threshold earns its stars, tested from three stars down. Averages are rated as they are;
// best attempts by their magnitude, since an early tap is negative.
#pragma once

#include <array>

#include "stages/stage_range.h"

namespace progress {

// What is rated: the mean of a game's five attempts, or its best one.
enum class StarKind { Average, Best };

// The largest value earning one, two and three stars.
struct StarThresholds {
  float oneStar, twoStars, threeStars;
};

// The thresholds of each kind by tier: harder tiers ask for closer timing.
inline constexpr StarThresholds kStarThresholds[2][stages::kTierCount] = {
    // average: normal, hard, crazy
    {{0.9f, 0.7f, 0.5f}, {0.7f, 0.5f, 0.3f}, {0.5f, 0.3f, 0.1f}},
    // best: normal, hard, crazy
    {{0.5f, 0.3f, 0.1f}, {0.3f, 0.1f, 0.05f}, {0.1f, 0.05f, 0.01f}},
};

constexpr const StarThresholds& starThresholds(StarKind kind, stages::Tier tier) {
  return kStarThresholds[static_cast<int>(kind)][static_cast<int>(tier)];
}

// 0..3 stars for a value against thresholds.
int starsFor(float value, const StarThresholds& t);
// The stars of a rated value of a kind: a best attempt is rated by its magnitude.
int starsOf(StarKind kind, float value, const StarThresholds& t);

}  // namespace progress
