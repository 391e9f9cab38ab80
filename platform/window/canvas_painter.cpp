#include "platform/window/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/window/ui_pen.h"

namespace platform {

namespace {

void paintSlider(const Slider& s, const Rect& r, UiPen& pen) {
  pen.rect(r, s.backColor);
  float span = s.maxValue - s.minValue;
  float t = span > 0 ? (s.value() - s.minValue) / span : 0;
  t = std::clamp(t, 0.f, 1.f);
  pen.rect({r.x, r.y, r.w * t, r.h}, s.fillColor);
}

void paintText(const GameObject& go, const Text& t, const UIRect* rect, UiPen& pen) {
  Rect box;
  if (rect) {
    box = rect->screenRect();
  } else {
    Vec3 p = go.transform().position();
    box = {p.x, p.y, 0, 0};
  }
  // Font sizes are in reference units: the canvas scale (and any scale above) applies.
  float px = t.fontSize * std::abs(go.transform().lossyScale().y);
  pen.text(t.text, box, px, t.align, t.color, t.bold, t.outlineColor, px * t.outlineShare);
}

void paintWidgets(const GameObject& go, UiPen& pen) {
  const UIRect* rect = go.getComponent<UIRect>();
  if (rect) {
    // A fully transparent image (a tap area) still takes the pointer but leaves no pixel: it is
    // not drawn, which saves filling the whole screen for nothing.
    if (const Image* img = go.getComponent<Image>(); img && img->enabled() && img->color.a > 0)
      pen.image(rect->screenRect(), img->sprite, img->color, img->fillMethod, img->fillAmount(),
                img->fillClockwise);
    if (const Slider* s = go.getComponent<Slider>(); s && s->enabled())
      paintSlider(*s, rect->screenRect(), pen);
  }
  if (const Text* t = go.getComponent<Text>(); t && t->enabled()) paintText(go, *t, rect, pen);
}

void paintObject(const GameObject& go, UiPen& pen, bool canvasRoot) {
  if (!go.activeSelf() || go.isDestroyed()) return;
  if (!canvasRoot && go.getComponent<Canvas>()) return;  // a nested canvas draws in its own turn
  paintWidgets(go, pen);
  for (const auto& child : go.children()) paintObject(*child, pen, false);
}

}  // namespace

void paintCanvases(const Scene& scene, UiPen& pen) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene.canvases())
    if (c->enabled() && !c->gameObject().isDestroyed() && c->gameObject().activeInHierarchy())
      canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const Canvas* c : canvases) paintObject(c->gameObject(), pen, true);
}

}  // namespace platform
