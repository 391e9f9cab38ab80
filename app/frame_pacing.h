// How the interactive loop keeps time: when each frame is due, whether the display's swaps
// really pace the frames, and the wait between frames, during which input keeps being read.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace app {

using FrameClock = std::chrono::steady_clock;

// The length of a frame at `fps` frames a second.
FrameClock::duration framePeriod(double fps);

// Deadlines a fixed period apart. Each frame is due one period after the previous deadline, not
// one period after the previous frame ended, so a late wake-up is made good by the next wait
// and N frames a second average exactly N. A stall of up to kCatchUp periods is made good too;
// after a longer one the schedule starts again from the moment it ended instead of rushing
// frames out to catch up.
class FrameSchedule {
 public:
  static constexpr int kCatchUp = 4;
  explicit FrameSchedule(FrameClock::duration period) : period_(period) {}
  FrameClock::duration period() const { return period_; }
  // The schedule begins: the first frame is due now.
  void start(FrameClock::time_point now) { deadline_ = now; }
  // The deadline of the next frame, the current one having ended at `now`.
  FrameClock::time_point next(FrameClock::time_point now);

 private:
  FrameClock::duration period_;
  FrameClock::time_point deadline_{};
};

// Tells whether swaps wait for the display. A swap that waits lets frames come no faster than
// the display refreshes; one that does not (some drivers accept the swap interval and then
// ignore it) lets them come as fast as they are made. Watched over windows of kFrames frames
// while nothing else paces them: when frames come well faster than the refresh, the swaps do
// not wait. Once seen not waiting, they are not trusted again.
class SwapWatch {
 public:
  static constexpr int kFrames = 12;
  explicit SwapWatch(double refreshSeconds) : refresh_(refreshSeconds) {}
  // One frame began `interval` seconds after the one before.
  void frame(double interval);
  bool swapsWait() const { return wait_; }

 private:
  double refresh_;
  std::vector<double> window_;
  bool wait_ = true;
};

// The clock and the sleep a wait uses (the real ones unless a test gives its own).
struct WaitClock {
  std::function<FrameClock::time_point()> now = [] { return FrameClock::now(); };
  std::function<void(FrameClock::time_point)> sleepUntil = [](FrameClock::time_point t) {
    std::this_thread::sleep_until(t);
  };
};

// How often input is read while waiting for a frame's deadline.
inline constexpr FrameClock::duration kPollStep = std::chrono::microseconds(500);

// Waits until `deadline`, calling `poll` at least every kPollStep and sleeping in between (input
// is read within a millisecond of arriving, without spinning). `poll` runs at least once, even
// when the deadline has passed. Answers false as soon as `poll` does (the window closed).
bool waitUntil(FrameClock::time_point deadline, const std::function<bool()>& poll,
               const WaitClock& clock = {});

}  // namespace app
