// The house rewarded video as the window shows it: a full-screen panel over the game for five
// seconds with a title and a countdown. After two seconds a skip button appears; using it ends
// the video as skipped, otherwise it ends as the house video's outcome says (finished unless
// the console chose otherwise). While it shows, the pointer belongs to it, not to the game.
#pragma once

#include <functional>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/services.h"

namespace platform {

class UiPen;

class AdvertOverlay {
 public:
  static constexpr double kLength = 5;
  static constexpr double kSkipAfter = 2;

  void start(std::function<void(ShowResult)> done, ShowResult outcome);
  // Drops a video without answering (its engine is going away).
  void cancel();
  bool active() const { return static_cast<bool>(done_); }
  double elapsed() const { return elapsed_; }
  void advance(double dt);

  // Takes every pointer event while showing; answers whether it took this one.
  bool pointer(const PointerEvent& e, int viewportW, int viewportH);
  void draw(UiPen& pen, int viewportW, int viewportH) const;

  // Where the skip button is, in viewport pixels.
  static Rect skipButton(int viewportW, int viewportH);

 private:
  std::function<void(ShowResult)> done_;
  ShowResult outcome_ = ShowResult::Finished;
  double elapsed_ = 0;
  bool pressedSkip_ = false;

  bool canSkip() const { return elapsed_ >= kSkipAfter; }
  void end(ShowResult r);
};

}  // namespace platform
