/*
 * Polls an asynchronous scene load once a frame to move a slider, and fades a loading display in
 * by how long it has been up. LoadingReveal stores each part's colours in start(), and every
 * update() redraws them scaled by loadingDisplayAlpha(shownFor_).
 */
#include "game/scene_loading.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/game_time.h"
#include "platform/ui.h"

namespace game {

namespace {
void showProgress(platform::Slider* slider, float value) {
  if (slider) slider->setValue(value);
}
}  // namespace

platform::Routine followSceneLoad(StartLoad start, platform::Slider* slider) {
  std::shared_ptr<platform::AsyncLoad> load = start ? start() : nullptr;
  showProgress(slider, 0);
  // The engine has logged why; without an operation there is nothing to follow.
  if (!load) co_return;
  co_await platform::nextFrame();
  for (;;) {
    showProgress(slider, load->progress);
    if (load->progress >= kLoadShown) {
      showProgress(slider, 1);
      co_return;
    }
    co_await platform::nextFrame();
  }
}

float loadingDisplayAlpha(float seconds) {
  // The negated test makes NaN give 0 too. At 0.575 s the share is 0.075 / 0.15 = 0.5; from 0.65 s
  // on, min holds it at 1.
  if (!(seconds > kLoadingShownAfter)) return 0;
  return std::min(1.f, (seconds - kLoadingShownAfter) / kLoadingFadeIn);
}

void LoadingReveal::start() {
  // Each Part has one pointer set and the colours found here, so a picture, text or slider added
  // later is not faded.
  for (auto* i : gameObject().getComponentsInChildren<platform::Image>(true))
    parts_.push_back({i, nullptr, nullptr, i->color, {}});
  for (auto* t : gameObject().getComponentsInChildren<platform::Text>(true))
    parts_.push_back({nullptr, t, nullptr, t->color, t->outlineColor});
  for (auto* s : gameObject().getComponentsInChildren<platform::Slider>(true))
    parts_.push_back({nullptr, nullptr, s, s->fillColor, s->backColor});
  apply(loadingDisplayAlpha(shownFor_));
  if (holdPicture && loadingDisplayAlpha(shownFor_) == 0) engine().holdPicture();
}

void LoadingReveal::update() {
  // Counted from the frame the display went up; start() ran in that same frame.
  if (counting_) shownFor_ += engine().time().unscaledDeltaTime();
  counting_ = true;
  const float a = loadingDisplayAlpha(shownFor_);
  apply(a);
  if (holdPicture && a == 0) engine().holdPicture();
}

void LoadingReveal::apply(float alpha) {
  auto faded = [alpha](platform::Color c) {
    // Works on a copy of the stored colour, not the one on screen, so repeated calls do not
    // compound: alpha 0.8 at share 0.5 gives 0.4 every time.
    c.a *= alpha;
    return c;
  };
  for (Part& p : parts_) {
    if (p.image) p.image->color = faded(p.color);
    if (p.text) {
      p.text->color = faded(p.color);
      p.text->outlineColor = faded(p.back);
    }
    if (p.slider) {
      p.slider->fillColor = faded(p.color);
      p.slider->backColor = faded(p.back);
    }
  }
}

platform::Routine loadSceneWithProgress(platform::Engine& engine, std::string name,
                                        platform::Slider* slider) {
  // The closure owns the name but only refers to the engine, which must still exist at the
  // routine's first advance, when the load starts.
  return followSceneLoad([&engine, name = std::move(name)] { return engine.loadSceneAsync(name); }, slider);
}

}  // namespace game
