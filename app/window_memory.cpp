/*
 * Loads the window's placement at start and saves it at the end, doing neither for scripts or
 * without a configuration folder.
 */
#include "app/window_memory.h"

#include <cstdio>
#include <string>

namespace app {

namespace {
void logLine(const std::string& line) { std::fprintf(stderr, "[brakkon] %s\n", line.c_str()); }
}  // namespace

// Empty when there is no folder: joining the name to an empty path would give a relative
// "window.conf" in the working directory.
std::filesystem::path windowPlacementFile() {
  const std::filesystem::path folder = defaultConfigDir();
  return folder.empty() ? folder : folder / "window.conf";
}

std::optional<platform::WindowPlacement> rememberedPlacement(const Options& o) {
  if (!o.script.empty()) return std::nullopt;
  if (windowPlacementFile().empty()) {
    logLine(
        "window: XDG_CONFIG_HOME is not an absolute path and HOME is not set: the window's size and "
        "place are not kept");
    return std::nullopt;
  }
  auto p = platform::loadWindowPlacement(windowPlacementFile(), logLine);
  // With nothing remembered there is no size to replace; runWindow passes --screen's size on
  // separately.
  if (p && o.screenGiven) {
    p->width = o.screenWidth;
    p->height = o.screenHeight;
  }
  return p;
}

void rememberPlacement(const Options& o, const platform::WindowPlacement& placement) {
  // Says nothing about a missing folder, since rememberedPlacement has logged it at start.
  if (!o.script.empty() || windowPlacementFile().empty()) return;
  std::string error;
  if (!platform::saveWindowPlacement(windowPlacementFile(), placement, error))
    logLine("window: its place cannot be remembered in " + windowPlacementFile().string() + " (" + error +
            ")");
}

}  // namespace app
