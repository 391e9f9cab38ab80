#include "app/window_app.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/console.h"
#include "app/frame_pacing.h"
#include "app/window_memory.h"
#include "platform/window/game_window.h"
#include "platform/window/window_face.h"

namespace app {

namespace {

// The interactive loop. A frame is drawn and swapped inside the engine's frame; then, unless
// the swap itself waited for the display, the loop waits for the frame's deadline, reading input
// all the while. Pacing comes from the swap when it really waits, from --fps when given, and
// otherwise from the display's refresh rate kept by the loop itself.
int runInteractive(const Options& o, platform::WindowFace& face) {
  Application game(o);
  face.attach(game.engine());
  // A person is watching: scene loads must not stall a frame.
  game.engine().setRealTimeLoads(true);
  game.ensureStarted();
  const double refresh = face.window().refreshRate();
  FrameSchedule schedule(framePeriod(o.fps > 0 ? o.fps : refresh));
  SwapWatch watch(1.0 / refresh);
  bool ownPace = o.fps > 0 || !face.window().vsync();
  FrameClock::time_point last = FrameClock::now();
  // The count runs from the end of the first frame, which loads the first scene.
  std::optional<FrameClock::time_point> began;
  std::int64_t framesBefore = 0;
  schedule.start(last);
  double dt = 1.0 / 60.0;
  while (face.pumpEvents()) {
    // Frames start on the clock that stamps the window's input, so a tap made between two
    // frames is judged at its own moment.
    game.engine().frame(dt, face.now());
    FrameClock::time_point now = FrameClock::now();
    if (!began) {
      began = now;
      framesBefore = face.framesDrawn();
      schedule.start(now);
    }
    if (!ownPace) {
      watch.frame(std::chrono::duration<double>(now - last).count());
      if (!watch.swapsWait()) {
        ownPace = true;
        schedule.start(now);
        game.engine().log("swaps do not wait for the display; frames are paced at " +
                          std::to_string(static_cast<int>(refresh + 0.5)) + " a second instead");
      }
    }
    if (ownPace && !waitUntil(schedule.next(now), [&face] { return face.pumpEvents(); })) break;
    now = FrameClock::now();
    dt = std::chrono::duration<double>(now - last).count();
    last = now;
  }
  double seconds = began ? std::chrono::duration<double>(FrameClock::now() - *began).count() : 0;
  char line[96];
  std::snprintf(line, sizeof line, "drew %lld frames in %.3f s (%.2f a second)",
                static_cast<long long>(face.framesDrawn() - framesBefore), seconds,
                seconds > 0 ? static_cast<double>(face.framesDrawn() - framesBefore) / seconds : 0.0);
  game.engine().log(line);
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
  // Closing the window or a signal (which SDL turns into a quit) ends even a long `frames`.
  auto stopOnClose = [&] { console.app().stopRequested = [&face] { return face.closed(); }; };
  stopOnClose();
  std::string line;
  while (!console.quitRequested() && face.pumpEvents(false) && std::getline(file, line)) {
    if (auto answer = console.execute(line)) std::cout << *answer << std::endl;
    // `relaunch` made a new engine, without the window's hooks yet.
    if (!console.app().engine().render) {
      face.attach(console.app().engine());
      stopOnClose();
    }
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
