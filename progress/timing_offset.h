// The player's own timing offset: measured by the calibration, stored, and taken off every
// judged tap before its grade is chosen.
#pragma once

#include <optional>
#include <span>

namespace platform {
class SettingsStore;
}

namespace progress {

namespace keys {
inline constexpr const char* kTimingOffset = "TimingOffset";
}

// A measured offset further from zero than this is not a player's delay but a measurement gone
// wrong, and is refused.
inline constexpr float kMaxTimingOffset = 0.25f;
// The calibration's taps: how many, how far from zero one may land and still count, how many
// must count for an offer.
inline constexpr int kCalibrationTaps = 8;
inline constexpr float kCalibrationWindow = 0.5f;
inline constexpr int kCalibrationMinKept = 5;

// The value judged for a tap at countdown value `countdown` (already accepted, inside ±1): the
// countdown less the offset, held inside the refusal bounds so that no offset turns an accepted
// tap into one that would have been refused. An offset of 0 gives `countdown` itself.
float judgedValue(float countdown, float offset);
// An offset that may be applied: finite and at most kMaxTimingOffset from zero.
bool usableOffset(float offset);
// The stored offset, or 0 when none is stored or the stored one is unusable (`refused` says so).
float storedOffset(const platform::SettingsStore& store, bool* refused = nullptr);

struct Calibration {
  enum class Outcome { Offered, TooFewTaps, TooFar };
  Outcome outcome = Outcome::TooFewTaps;
  int kept = 0;      // taps within the window
  float median = 0;  // of the kept taps (the mean of the middle two for an even count)
};
// The result of the calibration's taps, each the signed value at the tap's moment (NaN for a
// zero that passed without a tap).
Calibration calibrate(std::span<const float> taps);

}  // namespace progress
