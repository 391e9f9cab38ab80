// Registers every scene and template of the game with the engine, once per run.
#pragma once

namespace platform {
class Engine;
}

namespace content {

void registerAll(platform::Engine& engine);

}  // namespace content
