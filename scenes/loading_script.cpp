/*
 * The constructor registers the loading routine under a name, and start launches it by that name.
 */
#include "scenes/loading_script.h"

#include "game/scene_loading.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace scenes {

LoadingScript::LoadingScript() {
  // The lambda reads slider when the routine is started, not here, where it is still null.
  registerRoutine("LoadGameScene",
                  [this] { return game::loadSceneWithProgress(engine(), "GameScene", slider); });
}

void LoadingScript::start() { LoadGameMain(); }

void LoadingScript::LoadGameMain() { startRoutine("LoadGameScene"); }

void LoadingScript::inspect(platform::Fields& f) const {
  f.add("slider", slider);
  f.add("loading", runningRoutines() > 0);
}

}  // namespace scenes
