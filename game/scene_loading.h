// The loading routine shared by the loading scene and the ending loaders: it starts an
// asynchronous scene load and shows its progress on a slider once a frame until the load
// reports nine tenths, then fills the bar. The engine switches to the loaded scene by itself,
// which ends the routine's scene with it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/routine.h"

namespace platform {
class Engine;
class Slider;
struct AsyncLoad;
}  // namespace platform

namespace game {

// The share of a load at which the loading display counts it as finished.
inline constexpr float kLoadShown = 0.9f;

using StartLoad = std::function<std::shared_ptr<platform::AsyncLoad>()>;

// First advance: starts the load and shows 0. Each later advance shows the reported progress
// and, at kLoadShown or more, shows 1 and ends. A load that never gets there keeps the routine
// polling with its last value shown. A load that could not start (nullptr) ends the routine.
platform::Routine followSceneLoad(StartLoad start, platform::Slider* slider);

// The same on the engine's asynchronous load of the scene `name`.
platform::Routine loadSceneWithProgress(platform::Engine& engine, std::string name, platform::Slider* slider);

}  // namespace game
