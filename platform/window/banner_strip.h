// The house banner as the window shows it: a strip of 320 x 50 reference units at the bottom
// of the viewport, centred, scaled as the canvases are.
#pragma once

#include "platform/math.h"

namespace platform {

class UiPen;

class BannerStrip {
 public:
  static constexpr float kWidth = 320, kHeight = 50;  // reference units
  static Rect area(int viewportW, int viewportH);
  static void draw(UiPen& pen, int viewportW, int viewportH);
};

}  // namespace platform
