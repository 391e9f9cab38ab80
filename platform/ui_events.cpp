/*
 * Finds the widget under a point by walking the canvases from the top one down, then climbs from
 * that hit to the object that handles the event. The hit and its handler may differ: a label
 * inside a button is hit, the button answers.
 */
#include "platform/ui_events.h"

#include <algorithm>
#include <functional>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace platform {

namespace {

bool isTarget(const GameObject& go, const Vec2& p) {
  const UIRect* rect = go.getComponent<UIRect>();
  if (!rect) return false;
  bool target = false;
  if (auto* img = go.getComponent<Image>()) target = img->enabled() && img->raycastTarget;
  if (!target)
    if (auto* txt = go.getComponent<Text>()) target = txt->enabled() && txt->raycastTarget;
  return target && rect->screenRect().contains(p.x, p.y);
}

// Visits a parent before its children and lets later hits overwrite earlier ones, so the last one
// in drawing order wins. An inactive object hides its whole subtree, but a child outside its
// parent's rectangle can still be hit.
void lastHitUnder(GameObject& go, const Vec2& p, GameObject*& best) {
  if (!go.activeSelf()) return;
  if (isTarget(go, p)) best = &go;
  for (auto& ch : go.children()) lastHitUnder(*ch, p, best);
}

}  // namespace

GameObject* hitTest(const Scene& scene, const Vec2& p) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene.canvases())
    if (c->gameObject().activeInHierarchy() && c->enabled()) canvases.push_back(c);
  // Highest sort order first; among equals the later canvas is drawn on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    GameObject* best = nullptr;
    lastHitUnder((*it)->gameObject(), p, best);
    if (best) return best;
  }
  return nullptr;
}

GameObject* hookTarget(GameObject* hit) {
  for (GameObject* g = hit; g; g = g->parent())
    if (auto* h = g->getComponent<PointerHooks>(); h && h->enabled()) return g;
  return nullptr;
}

// A disabled button is passed over and the climb goes on. The interactable flag is not consulted
// here.
GameObject* buttonTarget(GameObject* hit) {
  for (GameObject* g = hit; g; g = g->parent())
    if (auto* b = g->getComponent<Button>(); b && b->enabled()) return g;
  return nullptr;
}

}  // namespace platform
