/*
 * Collects vertices in drawing order and records which stretches of them use the same texture.
 */
#include "platform/window/ui_batch.h"

namespace platform {

void UiBatch::clear() {
  vertices_.clear();
  runs_.clear();
}

void UiBatch::triangles(std::uint32_t texture, const UiVertex* v, std::size_t count) {
  if (count == 0) return;
  // Just the last run can grow, which preserves drawing order: textures A, B, A make three runs.
  // The run's start is read before the vertices are appended.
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
