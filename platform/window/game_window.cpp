#include "platform/window/game_window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace platform {

namespace {

// Mesa keeps memory for the life of the process, reachable from its driver's globals. SDL
// unloads the driver with the last window, just before the program ends, and the sanitizer
// build's leak check then counts that memory as leaked. Once a context exists, the driver
// libraries it loaded are kept loaded to the end (nothing new is loaded here).
void keepGlDriverLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> libs;
  for (std::string line; std::getline(maps, line);) {
    auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (path.find("_dri.so") != std::string::npos || path.find("libEGL_mesa") != std::string::npos ||
        path.find("libGLX_mesa") != std::string::npos)
      libs.insert(path);
  }
  for (const std::string& lib : libs) dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowSettings& s, std::string& error) {
  // One tap is one pointer event: SDL must not turn touches into mouse clicks or back.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A click that gives the window the focus is a click: SDL would otherwise drop it, and the
  // player's first press on a button after using another window would do nothing.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video did not start: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL settles for a driver that shows nothing; that counts as no display
  // unless it was asked for (tests and benchmarks draw off screen on purpose).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "no display to show a window on";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<GameWindow> w(new GameWindow());
  std::string coreError = "not tried";
  if (s.esOnly || !w->create(s, false, coreError)) {
    std::string esError;
    if (!w->create(s, true, esError)) {
      error = "no OpenGL 3.3 core context (" + coreError + ") and no OpenGL ES 3.0 context (" + esError + ")";
      w.reset();
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return nullptr;
    }
  }
  w->setVsync(s.vsync);
  keepGlDriverLoaded();
  return w;
}

bool GameWindow::create(const WindowSettings& s, bool es, std::string& error) {
  destroy();
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = s.width, h = s.height;
  if (s.placement || s.fitDisplay) {
    WindowPlacement p = s.placement ? placeOnDisplays(*s.placement, displays())
                                    : firstPlacement(s.width, s.height, displays());
    framePosition(p, x, y);
    w = p.width;
    h = p.height;
    if (p.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowed_ = p;
    windowed_.fullscreen = false;
    settling_ = !p.fullscreen;
  }
  window_ = SDL_CreateWindow(s.title.c_str(), x, y, std::max(1, w), std::max(1, h), flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 90, 160);
  openedAt_ = SDL_GetTicks();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = SDL_GetError();
    destroy();
    return false;
  }
  es_ = es;
  return true;
}

void GameWindow::destroy() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

GameWindow::~GameWindow() {
  destroy();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::uint32_t GameWindow::id() const { return SDL_GetWindowID(window_); }

double GameWindow::refreshRate() const {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

bool GameWindow::setVsync(bool on) {
  vsync_ = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
  return vsync_;
}

void GameWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

void GameWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

bool GameWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void GameWindow::toggleFullscreen() {
  if (!fullscreen()) windowed_ = placement();
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

FrameExtents GameWindow::frameExtents() const {
  FrameExtents f;
  if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) return {};
  auto side = [](int v) { return std::clamp(v, 0, kMaxFrameSide); };
  return {side(f.left), side(f.top), side(f.right), side(f.bottom)};
}

WindowPlacement GameWindow::placement() const {
  if (fullscreen()) {
    WindowPlacement p = windowed_;
    p.fullscreen = true;
    return p;
  }
  WindowPlacement p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  p.frame = frameExtents();
  return p;
}

void GameWindow::settle() {
  if (!settling_ || !window_) return;
  // The frame is known once the window manager has framed the window; a window manager that
  // has not said within a second is taken to draw none.
  const FrameExtents f = frameExtents();
  const bool framed = f != FrameExtents{};
  if (!framed && SDL_GetTicks() - openedAt_ < 1000) return;
  settling_ = false;
  if (fullscreen()) return;
  // The frame may differ from the one remembered (another window manager or theme): the inside
  // goes where it was, with the whole frame inside the display.
  WindowPlacement want = windowed_;
  want.frame = f;
  SDL_GetWindowSize(window_, &want.width, &want.height);
  want = placeOnDisplays(want, displays());
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  if (x != want.x || y != want.y) SDL_SetWindowPosition(window_, want.x, want.y);
}

std::vector<DisplayArea> GameWindow::displays() {
  std::vector<DisplayArea> out;
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
    out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
