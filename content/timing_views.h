// The pictures of the player's timing: the result screen's strip of a game's taps.
#pragma once

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace game {
class GameScript;
}

namespace content {

// The strip under the best result, above the restart buttons, hidden until a game ends.
void buildTimingStrip(platform::Scene& s, platform::GameObject* canvas, game::GameScript& g);

}  // namespace content
