#include "content/content.h"

#include "content/backgrounds.h"
#include "content/demo_scene.h"
#include "content/ending_scenes.h"
#include "content/enemy_sets.h"
#include "content/game_scene.h"
#include "content/house_video.h"
#include "content/load_scene.h"
#include "platform/engine.h"
#include "platform/registries.h"
#include "scenes/language_scripts.h"

namespace content {

void registerAll(platform::Engine& engine) {
  registerDemoScene(engine);
  registerEnemySets(engine);
  registerBackgrounds(engine);
  registerLoadScene(engine);
  registerGameScene(engine);
  registerEndingScenes(engine);
  engine.video().reel = houseVideoReel(scenes::systemIsJapanese(engine));
  engine.banner().line = houseBannerLine(scenes::systemIsJapanese(engine));
  engine.banner().mark = scenes::systemIsJapanese(engine) ? "広告" : "AD";
  // Launches and every reload after a game pass through the loading scene to the game scene.
  engine.scenes().makeFirst("LoadScene");
}

}  // namespace content
