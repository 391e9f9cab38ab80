// The game in a window: the interactive loop (events, a frame at the real frame time, drawing,
// swapping), or a console script run while every frame is drawn, with `capture` writing the
// last drawn frame.
#pragma once

#include <optional>

#include "app/options.h"

namespace app {

// Runs the game, or the script in options.script, in a window. nullopt when no window could
// be opened; one line on standard error then says why.
std::optional<int> runWindow(const Options& options);

}  // namespace app
