// The loading scene "LoadScene": the game's title over a dark sky, a loading bar and the
// behaviour that loads the game scene behind it. It stands first in the scene list, so a launch
// and every reload after a game pass through it.
#pragma once

namespace platform {
class Engine;
}

namespace content {

void registerLoadScene(platform::Engine& engine);

}  // namespace content
