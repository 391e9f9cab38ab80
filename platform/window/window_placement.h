// Where the window was and how big, and whether it filled the screen: remembered between
// launches in a small `key = value` file, and brought back onto the displays there are now (a
// monitor that was unplugged must not keep the window out of sight).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WindowPlacement {
  int x = 0, y = 0;               // top-left corner of the window's inside, in desktop units
  int width = 540, height = 960;  // the windowed size, also while fullscreen
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

// A display's usable area (without panels and docks), in desktop units.
struct DisplayArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// Bounds a remembered value must keep; outside them the file is damaged.
inline constexpr int kMinWindowWidth = 90, kMinWindowHeight = 160;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxWindowOffset = 1000000;

std::string formatWindowPlacement(const WindowPlacement& p);
// nullopt with `problem` when a key is missing, a value is not a whole number in its bounds, or a
// line is not `key = value`. Keys it does not know are skipped.
std::optional<WindowPlacement> parseWindowPlacement(const std::string& text, std::string& problem);

// The placement moved and shrunk as little as needed to be seen: kept where its top edge lies on
// a display with enough of its width there to grab it; otherwise centred on the first display.
// Either way no larger than that display. Unchanged when there is no display to go by.
WindowPlacement placeOnDisplays(WindowPlacement p, const std::vector<DisplayArea>& displays);

// A first launch's window: the asked size, made smaller with its shape kept where it would not
// fit in nine tenths of the first display, and centred on it. The size as asked, at (0, 0), when
// there is no display to go by.
WindowPlacement firstPlacement(int width, int height, const std::vector<DisplayArea>& displays);

// Reads the file. nullopt when there is none (nothing to say) or when it is damaged: then one line
// goes to `log` and the caller opens the default window.
std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file,
                                                   const std::function<void(const std::string&)>& log);
// Writes the file whole or not at all (a new file renamed over the old one), making its folder.
bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p, std::string& error);

}  // namespace platform
