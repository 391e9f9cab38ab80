#include "content/content.h"

#include "content/demo_scene.h"
#include "platform/engine.h"

namespace content {

void registerAll(platform::Engine& engine) {
  registerDemoScene(engine);
}

}  // namespace content
