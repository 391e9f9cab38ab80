// The house rewarded video as the window shows it: the content's reel played full screen over
// the game for five seconds with its soundtrack, an advert badge, the seconds left and a bar.
// After two seconds a skip button appears; using it ends the video as skipped, otherwise it
// ends as the house video's outcome says (finished unless the console chose otherwise). While
// it shows, the pointer belongs to it, not to the game.
#pragma once

#include <functional>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/services.h"

namespace platform {

class UiPen;

class AdvertOverlay {
 public:
  static constexpr double kLength = HouseRewardedVideo::kVideoLength;
  static constexpr double kSkipAfter = HouseRewardedVideo::kSkipAfter;

  // `audio` plays the reel's soundtrack while the video runs (may be null: silent).
  void start(std::function<void(ShowResult)> done, ShowResult outcome, HouseVideoReel reel = {},
             AudioBackend* audio = nullptr);
  // Drops a video without answering and without touching its sound (its engine is gone, and
  // the sound with it).
  void cancel();
  // Ends a video without answering, silencing its sound (its engine stays but lets go).
  void stop();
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
  HouseVideoReel reel_;
  AudioBackend* audio_ = nullptr;
  double elapsed_ = 0;
  bool pressedSkip_ = false;

  bool canSkip() const { return elapsed_ >= kSkipAfter; }
  void end(ShowResult r);
  void silence();
  void drawFallback(UiPen& pen, int viewportW, int viewportH) const;
};

}  // namespace platform
