/*
 * Compares and averages signed timing errors by magnitude, so early and late misses of equal size
 * weigh the same.
 */
#include "progress/records.h"

#include <cmath>

namespace progress {

bool beatsBestRecord(float record, float best) { return std::abs(record) > std::abs(best); }

bool becomesBestAttempt(int attempt, float bestSoFar, float score) {
  return attempt == 1 || std::abs(bestSoFar) > std::abs(score);
}

float averageOfAttempts(const Attempts& scores) {
  float sum = 0;
  // Without the magnitudes, -0.2 and 0.2 would cancel out to 0.
  for (float s : scores) sum += std::abs(s);
  return sum / kAttempts;
}

}  // namespace progress
