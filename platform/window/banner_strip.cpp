#include "platform/window/banner_strip.h"

#include <algorithm>

#include "platform/services.h"
#include "platform/ui.h"
#include "platform/window/ui_pen.h"

namespace platform {

// Drawn where the engine takes its taps.
Rect BannerStrip::area(int w, int h, int bannerW, int bannerH) {
  return HouseBanner::area(w, h, bannerW, bannerH);
}

void BannerStrip::draw(UiPen& pen, int w, int h, int bannerW, int bannerH, const std::string& line,
                       const std::string& mark) {
  const Rect r = area(w, h, bannerW, bannerH);
  const float u = r.h / 50;  // one banner unit of height, in pixels
  pen.rect(r, {0.95f, 0.75f, 0.1f, 1});
  pen.rect({r.x + 2 * u, r.y + 2 * u, r.w - 4 * u, r.h - 4 * u}, {0.08f, 0.1f, 0.2f, 1});
  // The advert's mark at the left, then one line centred on the rest, never wrapped.
  const Rect badge{r.x + 6 * u, r.y + 13 * u, 34 * u, 24 * u};
  pen.rect(badge, {0.95f, 0.75f, 0.1f, 1});
  // Two wide glyphs ("広告") take a smaller size than two Latin letters to keep a margin.
  const bool wide =
      std::any_of(mark.begin(), mark.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  pen.text(mark, badge, (wide ? 11 : 16) * u, TextAlign::Center, {0.08f, 0.1f, 0.2f, 1}, true);
  const float left = badge.x + badge.w;
  const Rect text{left + (r.x + r.w - left) * 0.5f, r.y, 0, r.h};
  pen.text(line, text, 14 * u, TextAlign::Center, {1, 1, 1, 1}, true);
}

}  // namespace platform
