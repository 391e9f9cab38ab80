// The clock that window frames and input events share: SDL's high-resolution counter, in
// seconds. SDL stamps each event with its millisecond tick count, read from the same clock; the
// tick's start is found once by watching the tick change, so an event's stamp maps onto this
// clock to the middle of its millisecond, and never later than the moment it was read.
#pragma once

#include <cstdint>

namespace platform {

class EventClock {
 public:
  // Calibrates on the first use (watches the millisecond tick change once: at most 1 ms).
  EventClock();

  // Now, in seconds.
  double now() const;
  // When an event stamped with this tick count happened, given that it was read at `readAt`.
  double eventTime(std::uint32_t stamp, double readAt) const;

 private:
  double tickZero_ = 0;  // when tick count 0 began, in seconds
  double frequency_ = 1;
};

}  // namespace platform
