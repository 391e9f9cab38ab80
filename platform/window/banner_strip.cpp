#include "platform/window/banner_strip.h"

#include "platform/ui.h"
#include "platform/window/ui_pen.h"

namespace platform {

Rect BannerStrip::area(int w, int h) {
  float s = Canvas::scaleFor(w, h);
  return {(static_cast<float>(w) - kWidth * s) * 0.5f, 0, kWidth * s, kHeight * s};
}

void BannerStrip::draw(UiPen& pen, int w, int h) {
  Rect r = area(w, h);
  float s = Canvas::scaleFor(w, h);
  pen.rect(r, {0.95f, 0.75f, 0.1f, 1});
  pen.rect({r.x + 2 * s, r.y + 2 * s, r.w - 4 * s, r.h - 4 * s}, {0.08f, 0.1f, 0.2f, 1});
  // A box of no width: one line centred on the strip, never wrapped.
  Rect line{r.x + r.w * 0.5f, r.y, 0, r.h};
  pen.text("BRAKKON \xE2\x80\x94 house banner", line, 21 * s, TextAlign::Center, {1, 1, 1, 1});
}

}  // namespace platform
