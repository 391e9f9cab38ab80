// The house banner as the window shows it: a strip at the bottom of the viewport, centred,
// scaled with the letterbox as the canvases are. A banner's size is in the banner service's
// own units, two reference units each: the portrait reference screen is 540 of them wide, so
// the standard 320 x 50 banner takes the middle of the bottom edge, 640 x 100 reference units.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/services.h"

namespace platform {

class UiPen;

class BannerStrip {
 public:
  static constexpr float kReferenceUnitsPerBannerUnit = HouseBanner::kReferenceUnitsPerBannerUnit;
  static Rect area(int viewportW, int viewportH, int bannerW = 320, int bannerH = 50);
  static void draw(UiPen& pen, int viewportW, int viewportH, int bannerW, int bannerH,
                   const std::string& line, const std::string& mark = "AD");
};

}  // namespace platform
