// brakkon in a web page: the game in the page's canvas, one frame each time the browser asks
// for one, and the automation console reachable from the page's script as
// `window.brakkon.command(line)` (see web/page.js), its frame-running commands waiting for real
// frames of the page.
#include <emscripten.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "app/console.h"
#include "app/options.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/window/window_face.h"

namespace {

// The page's script hears of the first frame and of each answer through these.
EM_JS(void, tellFirstFrame, (), { Module.brakkonFirstFrame(); });
EM_JS(void, tellAnswer, (int id, const char* text), { Module.brakkonAnswer(id, UTF8ToString(text)); });
// Starts copying the data folder into the browser's storage; false once the browser has refused.
EM_JS(int, keepDataFolder, (), { return Module.brakkonKeepData(); });

struct Page {
  std::unique_ptr<platform::WindowFace> face;
  std::unique_ptr<app::Console> console;
  double lastFrameAt = 0;
  bool firstFrameTold = false;
  std::deque<std::pair<int, std::string>> commands;  // waiting their turn, with the page's ids
  int running = -1;                                  // the id of the command waiting for frames
};

Page* thePage = nullptr;

// Hooks the engine of the console's application to the page: the window face draws and hears
// it, its saves are made lasting in the browser, and a person is watching (loads never stall).
void attach(Page& p) {
  platform::Engine& engine = p.console->app().engine();
  p.face->attach(engine);
  engine.setRealTimeLoads(true);
  engine.setInlineLoadJobs(true);  // the default site has no threads, so that any host serves it
  engine.store().makeLasting = [] { return keepDataFolder() != 0; };
}

void runCommands(Page& p) {
  while (p.running < 0 && !p.commands.empty()) {
    auto [id, line] = std::move(p.commands.front());
    p.commands.pop_front();
    std::optional<std::string> answer = p.console->execute(line);
    // `relaunch` made a new engine, without the page's hooks yet.
    if (!p.console->app().engine().render) attach(p);
    if (p.console->waiting())
      p.running = id;
    else
      tellAnswer(id, answer ? answer->c_str() : "");
  }
}

void frame() {
  Page& p = *thePage;
  p.face->pumpEvents();
  const double now = emscripten_get_now() / 1000.0;
  const double dt = p.lastFrameAt > 0 ? now - p.lastFrameAt : 1.0 / 60.0;
  p.lastFrameAt = now;
  app::Application& game = p.console->app();
  game.ensureStarted();
  game.engine().frame(dt, p.face->now());
  if (!p.firstFrameTold) {
    p.firstFrameTold = true;
    tellFirstFrame();
  }
  if (p.running >= 0) {
    if (auto answer = p.console->afterFrame()) {
      tellAnswer(p.running, answer->c_str());
      p.running = -1;
    }
  }
  runCommands(p);
}

}  // namespace

// A line from the page's script; its answer comes back through Module.brakkonAnswer(id, text).
extern "C" EMSCRIPTEN_KEEPALIVE void brakkon_command(int id, const char* line) {
  if (!thePage) return;
  thePage->commands.emplace_back(id, line);
  runCommands(*thePage);
}

int main() {
  app::Options options;
  // The page's script has mounted the browser's storage here before the program starts.
  options.dataDir = "/data";
  options.dataDirGiven = true;
  platform::WindowFaceSettings s;
  s.esOnly = true;  // WebGL 2 is OpenGL ES 3.0
  s.vsync = true;   // the browser paces the frames
  std::string error;
  auto face = platform::WindowFace::open(s, error);
  if (!face) {
    emscripten_log(EM_LOG_ERROR, "brakkon: no WebGL 2 canvas (%s)", error.c_str());
    return 1;
  }
  thePage = new Page();
  thePage->face = std::move(face);
  thePage->console = std::make_unique<app::Console>(options);
  thePage->console->setHostRunsFrames(true);
  attach(*thePage);
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
