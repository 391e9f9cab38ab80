#include "platform/routine.h"

namespace platform {

void Routine::resume() {
  if (done()) return;
  h_.resume();
  // A routine that throws ends; the error is dropped here because the game keeps running.
  if (h_.promise().error) h_.promise().error = nullptr;
}

void Routine::advance(double scaledDt) {
  if (done()) return;
  auto& p = h_.promise();
  if (p.wait.kind == Wait::Kind::Seconds) {
    p.remaining -= scaledDt;
    // A tolerance well below one frame absorbs the rounding of summed frame times.
    if (p.remaining > 1e-7) return;
  }
  resume();
}

}  // namespace platform
