// The SDL window and its OpenGL context: portrait (540x960 unless told), resizable, aware of
// high-density screens (drawable pixels may outnumber window units), with F11's fullscreen.
// The context is OpenGL 3.3 core where the driver offers it, else OpenGL ES 3.0.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/window_placement.h"

struct SDL_Window;

namespace platform {

struct WindowSettings {
  int width = 540, height = 960;  // window units
  bool vsync = true;
  bool esOnly = false;  // skip the desktop context (to try the ES path where both exist)
  std::string title = "Brakkon";
  // Where the window was last time; brought onto today's displays, and then in place of
  // width and height.
  std::optional<WindowPlacement> placement;
  // Without a placement: fit the window to the first display and centre it there (a person's
  // first launch), rather than open it at exactly width x height (a script's picture size).
  bool fitDisplay = false;
};

class GameWindow {
 public:
  // Starts SDL's video and opens the window; nullptr with `error` when there is no display.
  static std::unique_ptr<GameWindow> open(const WindowSettings& settings, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  std::uint32_t id() const;
  bool es() const { return es_; }
  bool vsync() const { return vsync_; }
  // How many times a second the window's display refreshes (60 when the display does not say).
  double refreshRate() const;
  // Turns waiting for the display's refresh on or off; answers whether it is on.
  bool setVsync(bool on);

  void windowSize(int& w, int& h) const;
  void drawableSize(int& w, int& h) const;
  void toggleFullscreen();
  bool fullscreen() const;
  void swap();
  // Where the window is now, with its windowed size and position while it fills the screen, to
  // be remembered for the next launch.
  WindowPlacement placement() const;
  // Called as events are read: once the window manager has framed the new window, puts its
  // inside where it was remembered if the frame put it elsewhere, and moves it back inside the
  // display's usable area if its frame reaches past it. Does nothing after that.
  void settle();
  // The usable area of every display, first display first (needs SDL's video started).
  static std::vector<DisplayArea> displays();

 private:
  GameWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  bool vsync_ = false;
  // The window's place before it went fullscreen (or as it opened fullscreen).
  WindowPlacement windowed_;
  bool settling_ = false;
  std::uint32_t openedAt_ = 0;

  FrameExtents frameExtents() const;

  bool create(const WindowSettings& s, bool es, std::string& error);
  void destroy();
};

}  // namespace platform
