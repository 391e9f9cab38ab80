/*
 * Runs a scene load as a routine that polls its progress frame by frame; the load's start is
 * passed in as a function.
 */
#include "game/scene_loading.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace game {

namespace {
void showProgress(platform::Slider* slider, float value) {
  if (slider) slider->setValue(value);
}
}  // namespace

platform::Routine followSceneLoad(StartLoad start, platform::Slider* slider) {
  // An empty start function counts as a load that could not start.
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

platform::Routine loadSceneWithProgress(platform::Engine& engine, std::string name,
                                        platform::Slider* slider) {
  // The name moves into the closure because the load starts only on the first advance, after this
  // call has returned; the engine is held by reference and must still exist then.
  return followSceneLoad([&engine, name = std::move(name)] { return engine.loadSceneAsync(name); }, slider);
}

}  // namespace game
