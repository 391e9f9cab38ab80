/*
 * Fits canvases to the screen, derives widget rectangles from their transforms, reports widget
 * state to Fields and runs pointer hooks.
 */
#include "platform/ui.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/game_object.h"

namespace platform {

// The smaller ratio wins so that both dimensions fit: 1920 x 1080 gives min(1.78, 0.5625) =
// 0.5625. A screen without area gives 1.
float Canvas::scaleFor(int screenW, int screenH) {
  if (screenW <= 0 || screenH <= 0) return 1;
  return std::min(screenW / kReferenceWidth, screenH / kReferenceHeight);
}

void Canvas::fitTo(int screenW, int screenH) {
  float s = scaleFor(screenW, screenH);
  auto& t = gameObject().transform();
  t.setLocalPosition({screenW * 0.5f, screenH * 0.5f, 0});
  t.setLocalScale({s, s, 1});
  t.setLocalRotation({});
}

// Absolute scales keep width and height positive for a mirrored widget. Rotation is ignored.
Rect UIRect::screenRect() const {
  const auto& t = gameObject().transform();
  Vec3 p = t.position();
  Vec3 s = t.lossyScale();
  float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
  return {p.x - w * 0.5f, p.y - h * 0.5f, w, h};
}

void Image::inspect(Fields& f) const {
  f.add("enabled", enabled());
  f.add("fillAmount", fill_);
  f.add("sprite", sprite ? sprite->name : std::string());
}

void Text::inspect(Fields& f) const {
  f.add("enabled", enabled());
  f.add("text", text);
}

void Slider::inspect(Fields& f) const { f.add("value", value_); }

// Hooks added during the call first run at the next fire.
void PointerHooks::fire(PointerEventType type) const {
  // A hook may add hooks; walk a copy.
  auto copy = entries;
  for (auto& e : copy)
    if (e.type == type && e.callback) e.callback();
}

}  // namespace platform
