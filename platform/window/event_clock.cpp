#include "platform/window/event_clock.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

EventClock::EventClock() {
  frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  if (!(frequency_ > 0)) frequency_ = 1;
  // The tick count is the counter's time since SDL began, cut to whole milliseconds: where it
  // changes, the counter stands at a whole millisecond of it.
  const Uint64 first = SDL_GetTicks64();
  Uint64 ticks = first;
  double at = now();
  for (int spins = 0; spins < 1000000 && ticks == first; ++spins) {
    at = now();
    ticks = SDL_GetTicks64();
  }
  tickZero_ = at - static_cast<double>(ticks) / 1000.0;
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
