// The window remembered between launches: its place, size and fullscreen state live in the
// desktop's configuration folder ($XDG_CONFIG_HOME/brakkon/window.conf), apart from the saved
// progress. Only a person's play is remembered; a script always gets the window it asks for.
#pragma once

#include <filesystem>
#include <optional>

#include "app/options.h"
#include "platform/window/window_placement.h"

namespace app {

std::filesystem::path windowPlacementFile();
// The placement to open the window with: last launch's, with --screen's size in place of the
// remembered one. nullopt for scripts, on a first launch, or when the file is damaged (logged).
std::optional<platform::WindowPlacement> rememberedPlacement(const Options& options);
// Keeps the window's placement for the next launch (not for scripts); a failure is logged.
void rememberPlacement(const Options& options, const platform::WindowPlacement& placement);

}  // namespace app
