// The game scene "GameScene": the camera, the game controller on "GameManeger" with every
// display, sound and control it refers to, the hit effects and confetti. Background and
// enemies are not part of it: the controller instantiates them for the selected stage.
#pragma once

#include "platform/math.h"

namespace platform {
class Engine;
}

namespace content {

// Where the countdown's target may stand, relative to the canvas centre in reference units
// (the controller draws x from [-100, 100] and y from [-300, 0]), and its size.
inline constexpr platform::Vec2 kTargetAreaMin{-100, -300}, kTargetAreaMax{100, 0};
inline constexpr float kTargetSize = 150;
// The closing ring's rectangle: at the ring's final scale it just encloses the target.
inline constexpr float kRingSize = 216;
inline constexpr float kRingFinalScale = 0.8333333f;

void registerGameScene(platform::Engine& engine);

}  // namespace content
