// The 26 enemy-set templates. An instance holds five ragdoll enemies "Enemy_1" .. "Enemy_5",
// all standing at the same spot in front of the camera (the game shows one at a time), and a
// meshes-only "Enemy_demo" for the start screen.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace content {

// Every enemy-set template name, in catalogue order of families.
const std::vector<std::string>& enemySetNames();

// Where the enemies stand, relative to the set's origin in layout units (see backgrounds.h): in
// the camera's view, on the stage.
inline constexpr float kEnemyDistance = 0.3f;

void registerEnemySets(platform::Engine& engine);

}  // namespace content
