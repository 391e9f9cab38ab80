// The three ending scenes "endroll", "endroll2" and "endroll3": a seventy-second tour through
// seven places of the tier just finished, each seen by its own camera, with confetti, a little
// plane circling overhead, rolling credits, the ending music and a skip button.
#pragma once

namespace platform {
class Engine;
}

namespace content {

void registerEndingScenes(platform::Engine& engine);

}  // namespace content
