#include "app/window_app.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "app/application.h"
#include "app/console.h"
#include "app/window_memory.h"
#include "platform/window/game_window.h"
#include "platform/window/window_face.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Measures real frame times and, when the display does not pace frames, sleeps to a cap.
class FramePacer {
 public:
  FramePacer(int fps, bool vsync) {
    // With vsync on, the swap waits for the display; otherwise --fps (or 60) sets the pace.
    int cap = fps > 0 ? fps : (vsync ? 0 : 60);
    if (cap > 0)
      period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
  }

  // Seconds since the last frame began (a 60th for the first).
  double beginFrame() {
    Clock::time_point now = Clock::now();
    double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 1.0 / 60.0;
    last_ = now;
    started_ = true;
    return dt;
  }

  void endFrame() {
    if (period_ == Clock::duration::zero() || !started_) return;
    std::this_thread::sleep_until(last_ + period_);
  }

 private:
  Clock::duration period_ = Clock::duration::zero();
  Clock::time_point last_{};
  bool started_ = false;
};

int runInteractive(const Options& o, platform::WindowFace& face) {
  Application game(o);
  face.attach(game.engine());
  game.ensureStarted();
  FramePacer pacer(o.fps, face.window().vsync());
  while (face.pumpEvents()) {
    // Frames start on the clock that stamps the window's input, so a tap made between two
    // frames is judged at its own moment.
    const double dt = pacer.beginFrame();
    game.engine().frame(dt, face.now());
    pacer.endFrame();
  }
  face.detach();
  return 0;
}

int runScript(const Options& o, platform::WindowFace& face) {
  std::ifstream file(o.script);
  if (!file) {
    std::cerr << "brakkon: cannot read script " << o.script << "\n";
    return 2;
  }
  Console console(o);
  console.capture = [&face](const std::string& name) { return face.writeFrame(name); };
  face.pumpWhileRendering = true;
  face.attach(console.app().engine());
  std::string line;
  while (!console.quitRequested() && face.pumpEvents(false) && std::getline(file, line)) {
    if (auto answer = console.execute(line)) std::cout << *answer << std::endl;
    // `relaunch` made a new engine, without the window's hooks yet.
    if (!console.app().engine().render) face.attach(console.app().engine());
  }
  face.detach();
  return console.anyFailed() ? 1 : 0;
}

}  // namespace

std::optional<int> runWindow(const Options& o) {
  platform::WindowFaceSettings s;
  if (o.screenGiven) {
    s.width = o.screenWidth;
    s.height = o.screenHeight;
  }
  // Scripts run as fast as they can; a person gets frames paced by the display.
  s.vsync = o.script.empty() && o.fps == 0;
  s.placement = rememberedPlacement(o);
  s.fitDisplay = o.script.empty();
  std::string error;
  auto face = platform::WindowFace::open(s, error);
  if (!face) {
    std::cerr << "brakkon: no window (" << error << "); playing the headless demo instead\n";
    return std::nullopt;
  }
  if (!o.script.empty()) return runScript(o, *face);
  int code = runInteractive(o, *face);
  rememberPlacement(o, face->window().placement());
  return code;
}

}  // namespace app
