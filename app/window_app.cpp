#include "app/window_app.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/console.h"
#include "app/frame_pacing.h"
#include "app/quit_signals.h"
#include "app/window_memory.h"
#include "platform/event_log.h"
#include "platform/window/game_window.h"
#include "platform/window/window_face.h"

namespace app {

namespace {

// How long a signal waits for the frame loop to end by itself before the state is written for it.
constexpr std::chrono::milliseconds kSignalGrace{150};

// The interactive loop. A frame is drawn and swapped inside the engine's frame; then, unless
// the swap itself waited for the display, the loop waits for the frame's deadline, reading input
// all the while. Pacing comes from the swap when it really waits, from --fps when given, and
// otherwise from the display's refresh rate kept by the loop itself.
// The window's state is written as soon as the loop ends, before anything is taken down, and
// once only: by this thread, or by the signal thread when a frame keeps the loop too long.
void writeWindowState(const Options& o, const platform::WindowPlacement& placement, QuitSignals& quit) {
  if (!quit.beginWritingState()) return;
  rememberPlacement(o, placement);
  quit.stateWritten();
}

int runInteractive(const Options& o, platform::WindowFace& face, QuitSignals& quit) {
  // The last placement the loop saw, for the signal thread should it have to write it.
  std::mutex placementLock;
  platform::WindowPlacement lastPlacement = face.window().placement();
  quit.setLastWords([&] {
    std::lock_guard<std::mutex> lock(placementLock);
    rememberPlacement(o, lastPlacement);
  });
  Application game(o);
  // No console reads the events of a person's play: kept, they would only take memory.
  game.engine().events().keeping = false;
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
  // A signal is seen between frames like a click on the window's close button.
  auto open = [&face, &quit] { return face.pumpEvents() && !quit.signalled(); };
  while (open()) {
    // Frames start on the clock that stamps the window's input, so a tap made between two
    // frames is judged at its own moment.
    game.engine().frame(dt, face.now());
    {
      std::lock_guard<std::mutex> lock(placementLock);
      lastPlacement = face.window().placement();
    }
    FrameClock::time_point now = FrameClock::now();
    if (!began) {
      began = now;
      framesBefore = face.framesDrawn();
      schedule.start(now);
    }
    // A frame that drew nothing (a loading display not shown yet) swapped nothing: it says
    // nothing of the swaps and waits for its deadline like a frame of our own pace.
    const bool drew = game.engine().lastFrameDrawn();
    if (!ownPace && drew) {
      watch.frame(std::chrono::duration<double>(now - last).count());
      if (!watch.swapsWait()) {
        ownPace = true;
        schedule.start(now);
        game.engine().log("swaps do not wait for the display; frames are paced at " +
                          std::to_string(static_cast<int>(refresh + 0.5)) + " a second instead");
      }
    }
    if ((ownPace || !drew) && !waitUntil(schedule.next(now), open)) break;
    now = FrameClock::now();
    dt = std::chrono::duration<double>(now - last).count();
    last = now;
  }
  writeWindowState(o, face.window().placement(), quit);
  double seconds = began ? std::chrono::duration<double>(FrameClock::now() - *began).count() : 0;
  char line[96];
  std::snprintf(line, sizeof line, "drew %lld frames in %.3f s (%.2f a second)",
                static_cast<long long>(face.framesDrawn() - framesBefore), seconds,
                seconds > 0 ? static_cast<double>(face.framesDrawn() - framesBefore) / seconds : 0.0);
  game.engine().log(line);
  face.detach();
  return 0;
}

int runScript(const Options& o, platform::WindowFace& face, const QuitSignals& quit) {
  std::ifstream file(o.script);
  if (!file) {
    std::cerr << "brakkon: cannot read script " << o.script << "\n";
    return 2;
  }
  Console console(o);
  console.capture = [&face](const std::string& name) { return face.writeFrame(name); };
  face.pumpWhileRendering = true;
  face.attach(console.app().engine());
  // Closing the window or a signal ends even a long `frames`.
  auto stopOnClose = [&] {
    console.app().stopRequested = [&face, &quit] { return face.closed() || quit.signalled(); };
  };
  stopOnClose();
  std::string line;
  while (!console.quitRequested() && face.pumpEvents(false) && !quit.signalled() &&
         std::getline(file, line)) {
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
  // Before SDL starts any thread of its own. SDL's handlers would only ask for a quit at the
  // next look at the events, which a long frame puts off.
  QuitSignals quit(kSignalGrace, nullptr);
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
  return o.script.empty() ? runInteractive(o, *face, quit) : runScript(o, *face, quit);
}

}  // namespace app
