/*
 * Rates a score against three upper limits, tightest first, so a score equal to a limit still
 * earns its stars.
 */
#include "progress/star_rule.h"

#include <cmath>

namespace progress {

int starsFor(float x, const StarThresholds& t) {
  if (x <= t.threeStars) return 3;
  if (x <= t.twoStars) return 2;
  if (x <= t.oneStar) return 1;
  return 0;
}

int starsOf(StarKind kind, float value, const StarThresholds& t) {
  // Best attempts are signed, so only their distance from zero is rated.
  return starsFor(kind == StarKind::Best ? std::abs(value) : value, t);
}

}  // namespace progress
