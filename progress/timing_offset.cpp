/*
 * Corrects tap values by an offset and derives that offset from calibration taps. calibrate and
 * storedOffset share usableOffset as their limit, while judgedValue applies whatever offset it is
 * given.
 */
#include "progress/timing_offset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/settings_store.h"

namespace progress {

float judgedValue(float countdown, float offset) {
  if (offset == 0) return countdown;
  // The largest float below 1: a countdown of 0.9 with an offset of -0.25 is held just under 1
  // instead of reaching 1.15.
  const float inner = std::nextafter(1.0f, 0.0f);
  return std::clamp(countdown - offset, -inner, inner);
}

bool usableOffset(float offset) { return std::isfinite(offset) && std::abs(offset) <= kMaxTimingOffset; }

float storedOffset(const platform::SettingsStore& store, bool* refused) {
  const float v = store.getFloat(keys::kTimingOffset, 0);
  const bool usable = usableOffset(v);
  if (refused) *refused = !usable;
  return usable ? v : 0;
}

Calibration calibrate(std::span<const float> taps) {
  std::vector<float> kept;
  for (float t : taps)
    if (std::abs(t) <= kCalibrationWindow) kept.push_back(t);  // NaN fails the test: no tap
  Calibration c;
  c.kept = static_cast<int>(kept.size());
  // The outcome is still TooFewTaps and the median 0 here.
  if (c.kept < kCalibrationMinKept) return c;
  std::sort(kept.begin(), kept.end());
  const std::size_t mid = kept.size() / 2;
  c.median = kept.size() % 2 ? kept[mid] : static_cast<float>((double{kept[mid - 1]} + kept[mid]) / 2);
  c.outcome = usableOffset(c.median) ? Calibration::Outcome::Offered : Calibration::Outcome::TooFar;
  return c;
}

}  // namespace progress
