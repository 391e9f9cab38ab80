#include "content/content.h"

#include "content/backgrounds.h"
#include "content/demo_scene.h"
#include "content/enemy_sets.h"
#include "content/game_scene.h"
#include "content/house_video.h"
#include "platform/engine.h"

namespace content {

void registerAll(platform::Engine& engine) {
  registerDemoScene(engine);
  registerEnemySets(engine);
  registerBackgrounds(engine);
  registerGameScene(engine);
  engine.video().reel = houseVideoReel();
  engine.banner().line = houseBannerLine();
  // Launches and every reload after a game go to the game scene.
  engine.scenes().makeFirst("GameScene");
}

}  // namespace content
