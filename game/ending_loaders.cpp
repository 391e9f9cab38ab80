// The ending loaders of the game controller: each hides the start screen's replay and record
// buttons first, so that a second press cannot start a second load, covers the screen with the
// loading panel and loads its ending scene with the panel's bar.
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "game/scene_loading.h"
#include "platform/engine.h"

namespace game {

namespace {
struct EndingLoad {
  const char* routine;
  const char* scene;
};
constexpr EndingLoad kEndingLoads[] = {
    {"LoadScene", "endroll"}, {"LoadScene2", "endroll2"}, {"LoadScene3", "endroll3"}};
}  // namespace

void GameScript::registerEndingLoads() {
  for (const EndingLoad& e : kEndingLoads)
    registerRoutine(e.routine,
                    [this, scene = e.scene] { return loadSceneWithProgress(engine(), scene, slider); });
}

void GameScript::beginEndingLoad(const char* routine) {
  hide(endrollButton);
  hide(endrollButton2);
  hide(endrollButton3);
  hide(bestScoreButton);
  show(LoadingPanel);
  startRoutine(routine);
}

void GameScript::LoadEnding() { beginEndingLoad(kEndingLoads[0].routine); }
void GameScript::LoadEnding2() { beginEndingLoad(kEndingLoads[1].routine); }
void GameScript::LoadEnding3() { beginEndingLoad(kEndingLoads[2].routine); }

}  // namespace game
