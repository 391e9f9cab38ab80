// Small safe operations on the controller's scene references. A reference the scene left
// unwired is skipped, so a content fault costs a display, never the game.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/ui.h"

namespace game {

// Shows or hides an object with its children.
inline void show(platform::GameObject* go, bool shown = true) {
  if (go) go->setActive(shown);
}
inline void hide(platform::GameObject* go) { show(go, false); }

// Draws an image or not; its object stays active.
inline void enable(platform::Image* img, bool on = true) {
  if (img) img->setEnabled(on);
}
inline void disable(platform::Image* img) { enable(img, false); }

inline void setFill(platform::Image* img, float f) {
  if (img) img->setFillAmount(f);
}
inline float fillOf(const platform::Image* img) { return img ? img->fillAmount() : 0.f; }

// Writes the display text on an object.
inline void setText(platform::GameObject* go, const std::string& s) {
  if (!go) return;
  if (auto* t = go->getComponent<platform::Text>()) t->text = s;
}

// A float in fixed-point notation with five decimals ("f5").
std::string f5(float v);
// The same after a prefix ("+", "3:+").
std::string f5(const std::string& prefix, float v);

}  // namespace game
