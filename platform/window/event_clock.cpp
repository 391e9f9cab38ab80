#include "platform/window/event_clock.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

EventClock::EventClock() {
  frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  if (!(frequency_ > 0)) frequency_ = 1;
  // The tick count is the counter's time since SDL began, cut to whole milliseconds: where it
  // changes, the counter stands at a whole millisecond of it. The change is taken between two
  // readings close together; a reading interrupted by the scheduler waits for the next change
  // (a few milliseconds at worst).
  Uint64 last = SDL_GetTicks64();
  double lastAt = now();
  tickZero_ = lastAt - static_cast<double>(last) / 1000.0;
  for (int edges = 0, spins = 0; edges < 20 && spins < 10000000; ++spins) {
    const double at = now();
    const Uint64 ticks = SDL_GetTicks64();
    if (ticks != last) {
      ++edges;
      if (ticks == last + 1 && at - lastAt < 50e-6) {
        tickZero_ = (lastAt + at) / 2 - static_cast<double>(ticks) / 1000.0;
        return;
      }
      last = ticks;
    }
    lastAt = at;
  }
}

double EventClock::now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency_; }

double EventClock::eventTime(std::uint32_t stamp, double readAt) const {
  // The stamp is the low 32 bits of the tick count: taken back from the count now, it survives
  // the wrap every 49 days.
  const Uint64 nowTicks = SDL_GetTicks64();
  const Uint64 back = static_cast<std::uint32_t>(static_cast<std::uint32_t>(nowTicks) - stamp);
  if (back > nowTicks) return readAt;
  const double start = tickZero_ + static_cast<double>(nowTicks - back) / 1000.0;
  return std::min(start + 0.0005, readAt);
}

}  // namespace platform
