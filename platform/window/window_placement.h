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

// What the window manager draws around the window's inside (title bar, borders), in desktop
// units; all 0 where there is none or it is not known.
struct FrameExtents {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

struct WindowPlacement {
  int x = 0, y = 0;               // top-left corner of the window's inside, in desktop units
  int width = 540, height = 960;  // the windowed size, also while fullscreen
  bool fullscreen = false;
  FrameExtents frame;  // the frame it had, so that the next launch can allow for it
  bool operator==(const WindowPlacement&) const = default;
};

// Where to ask for a new window so that its inside lands at p.x, p.y: window managers place a
// new window's frame, not its inside, at the place asked for.
inline void framePosition(const WindowPlacement& p, int& x, int& y) {
  x = p.x - p.frame.left;
  y = p.y - p.frame.top;
}

// A display's usable area (without panels and docks), in desktop units.
struct DisplayArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// Bounds a remembered value must keep; outside them the file is damaged.
inline constexpr int kMinWindowWidth = 90, kMinWindowHeight = 160;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxWindowOffset = 1000000;
inline constexpr int kMaxFrameSide = 1000;

std::string formatWindowPlacement(const WindowPlacement& p);
// nullopt with `problem` when a key is missing, a value is not a whole number in its bounds, or a
// line is not `key = value`. Keys it does not know are skipped; the frame's keys may be missing
// (files written before they were kept), and count as no frame.
std::optional<WindowPlacement> parseWindowPlacement(const std::string& text, std::string& problem);

// The placement moved and shrunk as little as needed to be seen, frame and all: kept where its
// top edge lies on a display with enough of its width there to grab it; otherwise centred on the
// first display. Either way no larger than that display's usable area, and inside it. Unchanged
// when there is no display to go by.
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
