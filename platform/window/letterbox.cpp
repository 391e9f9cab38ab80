/*
 * Fits the 9:16 picture into the drawable area and turns window points into pixels of that
 * picture, flipping y because windows count it from the top.
 */
#include "platform/window/letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

PixelRect letterbox(int drawableW, int drawableH) {
  drawableW = std::max(1, drawableW);
  drawableH = std::max(1, drawableH);
  PixelRect r;
  // Wider than 9:16 gives bars at the sides, taller gives bars above and below.
  if (static_cast<long long>(drawableW) * 16 > static_cast<long long>(drawableH) * 9) {
    r.h = drawableH;
    // For 1920 by 1080 this is 607.5, rounded to 608, which leaves x at 656.
    r.w = std::max(1, static_cast<int>(std::lround(drawableH * 9.0 / 16.0)));
  } else {
    r.w = drawableW;
    r.h = std::max(1, static_cast<int>(std::lround(drawableW * 16.0 / 9.0)));
  }
  r.w = std::min(r.w, drawableW);
  r.h = std::min(r.h, drawableH);
  r.x = (drawableW - r.w) / 2;
  r.y = (drawableH - r.h) / 2;
  return r;
}

Vec2 ViewportMapping::toViewport(float windowX, float windowY) const {
  float sx = windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.f;
  float sy = windowH > 0 ? static_cast<float>(drawableH) / windowH : 1.f;
  float px = windowX * sx;
  // The flip uses the full drawable height; the viewport's own corner is subtracted afterwards.
  float pyFromBottom = static_cast<float>(drawableH) - windowY * sy;
  return {px - static_cast<float>(viewport.x), pyFromBottom - static_cast<float>(viewport.y)};
}

}  // namespace platform
