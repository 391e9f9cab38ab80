#include "platform/window/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

static_assert(sizeof(UiVertex) % 4 == 0, "vertices are hashed as 32-bit words");

std::uint64_t mix(std::uint64_t h, std::uint32_t word) {
  h ^= word;
  h *= 0x9e3779b97f4a7c15ull;
  return h ^ (h >> 29);
}

// A hash of the texture and every vertex (place, texture coordinates, colour), and the pixels
// the triangles can cover: a pixel is drawn when its centre is inside, so whole pixels from the
// floor of the lowest coordinate to the ceiling of the highest.
DrawnThing thingOf(std::uint32_t texture, const UiVertex* v, std::size_t count) {
  std::uint64_t h = mix(0x51afd7ed558ccd1bull, texture);
  float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t words[sizeof(UiVertex) / 4];
    std::memcpy(words, &v[i], sizeof(UiVertex));
    for (std::uint32_t w : words) h = mix(h, w);
    x0 = std::min(x0, v[i].x);
    x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y);
    y1 = std::max(y1, v[i].y);
  }
  DrawnThing t;
  t.hash = h;
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) {
    t.box = {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};  // anywhere: whatever it covers is redrawn
    return t;
  }
  auto whole = [](float f) { return static_cast<int>(std::clamp(f, -1048576.f, 1048576.f)); };
  const int px0 = whole(std::floor(x0)), py0 = whole(std::floor(y0));
  const int px1 = whole(std::ceil(x1)), py1 = whole(std::ceil(y1));
  t.box = {px0, py0, px1 - px0, py1 - py0};
  return t;
}

}  // namespace

void UiBatch::clear() {
  vertices_.clear();
  runs_.clear();
  pieces_.clear();
}

void UiBatch::triangles(std::uint32_t texture, const UiVertex* v, std::size_t count) {
  if (count == 0) return;
  pieces_.push_back({texture, vertices_.size(), count, thingOf(texture, v, count)});
  if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, vertices_.size(), 0});
  vertices_.insert(vertices_.end(), v, v + count);
  runs_.back().count += count;
}

void UiBatch::quad(std::uint32_t texture, const Rect& r, const UvRect& uv, Rgba8 c) {
  UiVertex a{r.x, r.y, uv.u0, uv.vBottom, c}, b{r.x + r.w, r.y, uv.u1, uv.vBottom, c};
  UiVertex d{r.x + r.w, r.y + r.h, uv.u1, uv.vTop, c}, e{r.x, r.y + r.h, uv.u0, uv.vTop, c};
  const UiVertex six[] = {a, b, d, a, d, e};
  triangles(texture, six, 6);
}

}  // namespace platform
