#include "app/frame_pacing.h"

#include <algorithm>

namespace app {

FrameClock::duration framePeriod(double fps) {
  if (!(fps > 0)) return FrameClock::duration::zero();
  return std::chrono::duration_cast<FrameClock::duration>(std::chrono::duration<double>(1.0 / fps));
}

FrameClock::time_point FrameSchedule::next(FrameClock::time_point now) {
  deadline_ += period_;
  // A short hiccup is made good by frames due at once until the schedule is met again; more than
  // kCatchUp periods behind, the frames missed are gone for good and the schedule goes on from
  // now (a burst of them would only hurry the game along).
  if (deadline_ + kCatchUp * period_ < now) deadline_ = now;
  return deadline_;
}

void SwapWatch::frame(double interval) {
  if (!wait_ || !(interval >= 0)) return;
  window_.push_back(interval);
  if (static_cast<int>(window_.size()) < kFrames) return;
  auto middle = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
  std::nth_element(window_.begin(), middle, window_.end());
  // A waiting swap holds most frames to a whole refresh; well under it, nothing waited.
  if (*middle < refresh_ * 0.6) wait_ = false;
  window_.clear();
}

bool waitUntil(FrameClock::time_point deadline, const std::function<bool()>& poll, const WaitClock& clock) {
  while (true) {
    if (!poll()) return false;
    FrameClock::time_point now = clock.now();
    if (now >= deadline) return true;
    clock.sleepUntil(std::min(deadline, now + kPollStep));
  }
}

}  // namespace app
