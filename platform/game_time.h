// Frame clocks: scaled frame time (shrunk or stretched by the one global time scale) and
// unscaled frame time. The engine owns one GameTime; it outlives every scene.
#pragma once

#include <cstdint>

namespace platform {

class GameTime {
 public:
  // The frame time a single frame may report at most, so that a stall does not teleport the game.
  static constexpr double kMaxDelta = 1.0 / 3.0;

  void beginFrame(double unscaledDt) {
    if (!(unscaledDt >= 0)) unscaledDt = 0;  // NaN too: one bad reading must not poison the clocks
    if (unscaledDt > kMaxDelta) unscaledDt = kMaxDelta;
    unscaledDelta_ = static_cast<float>(unscaledDt);
    delta_ = static_cast<float>(unscaledDt * timeScale_);
    unscaledTime_ += unscaledDt;
    time_ += unscaledDt * timeScale_;
    ++frame_;
  }

  float deltaTime() const { return delta_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  // Negative scales make no sense for a clock; they are clamped to 0, and so is NaN (a slow-motion
  // blend gone wrong), which would otherwise make every later time NaN.
  void setTimeScale(float s) { timeScale_ = s > 0 ? s : 0; }
  std::int64_t frameCount() const { return frame_; }

 private:
  float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
  double time_ = 0, unscaledTime_ = 0;
  std::int64_t frame_ = 0;
};

}  // namespace platform
