// Compare in one run: BM_DrawDemoFrame / BM_ClearAndPresent (a drawn frame of the demo scene at
// 1080x1920 on the software renderer against a frame that only clears the window and presents
// it; target <= 3; the drawCalls counter says how many draws the frame took), and
// BM_StartToFirstFrame (the brakkon program, from its start to the answer of its first drawn
// frame; target <= 400 ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/demo_scene.h"
#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/window/game_window.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/window_face.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path tempFolder() {
  std::string pattern = (fs::temp_directory_path() / "render_bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
}

// One off-screen window with the demo scene, shared by the frame benchmarks.
struct DemoRig {
  fs::path data = tempFolder();
  std::unique_ptr<platform::WindowFace> face;
  std::unique_ptr<platform::Engine> engine;
  std::string error;

  DemoRig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::WindowFaceSettings s;
    s.width = 1080;
    s.height = 1920;
    s.vsync = false;
    s.sound = false;
    face = platform::WindowFace::open(s, error);
    if (!face) return;
    platform::EngineConfig cfg;
    cfg.dataFolder = data;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    face->attach(*engine);
    content::registerDemoScene(*engine);
    engine->loadScene("DemoScene");
    for (int i = 0; i < 30; ++i) engine->frame(1.0 / 60.0);  // the ball in the air, glyphs in the atlas
  }
  ~DemoRig() {
    if (face) face->detach();
    engine.reset();
    face.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
  }
};

DemoRig& rig() {
  static DemoRig r;
  return r;
}

void BM_DrawDemoFrame(benchmark::State& state) {
  DemoRig& r = rig();
  if (!r.face) return state.SkipWithError(r.error.c_str());
  for (auto _ : state) {
    r.face->drawFrame();
    r.face->renderer().finish();
  }
  state.counters["drawCalls"] = r.face->renderer().drawCalls();
}
BENCHMARK(BM_DrawDemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game scene with its countdown running: ring, dials, numerals, target, the enemy and the
// stage's background.
// It borrows the demo rig's window: one process keeps one window.
struct CountdownRig {
  fs::path data = tempFolder();
  platform::WindowFace* face = nullptr;
  std::unique_ptr<platform::Engine> engine;
  game::GameScript* g = nullptr;
  std::string error;

  CountdownRig() {
    DemoRig& demo = rig();
    if (!demo.face) {
      error = demo.error;
      return;
    }
    face = demo.face.get();
    face->detach();
    platform::EngineConfig cfg;
    cfg.dataFolder = data;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    face->attach(*engine);
    content::registerAll(*engine);
    engine->store().setInt("FastPlayFlag", 0);
    engine->loadScene("GameScene");
    engine->frame(1.0 / 60.0);
    g = engine->scene()->find("GameManeger")->getComponent<game::GameScript>();
    platform::Vec3 p = engine->scene()->find("gameStartHanteiPanel")->transform().position();
    engine->input().push({platform::PointerEvent::Kind::Down, {p.x, p.y}});
    engine->frame(1.0 / 60.0);
    engine->input().push({platform::PointerEvent::Kind::Up, {p.x, p.y}});
    for (int i = 0; i < 170; ++i) engine->frame(1.0 / 60.0);  // past the ready delay
    if (!g->gameReadyFlag) error = "the countdown did not start";
  }
  ~CountdownRig() {
    if (face) face->detach();
    engine.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
  }
};

CountdownRig& countdownRig() {
  static CountdownRig r;
  return r;
}

// Frames sampled over whole countdowns: the ring closes from far beyond the screen (a 15.8-fold
// scale) to the target, and starts again from 3 before the count reaches zero.
void BM_DrawCountdownFrame(benchmark::State& state) {
  CountdownRig& r = countdownRig();
  if (!r.face || !r.error.empty()) return state.SkipWithError(r.error.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    if (r.g->totalTime < 0.1f) r.g->totalTime = 3;
    r.face->detach();
    r.engine->frame(1.0 / 60.0);
    r.face->attach(*r.engine);
    state.ResumeTiming();
    r.face->drawFrame();
    r.face->renderer().finish();
  }
  state.counters["drawCalls"] = r.face->renderer().drawCalls();
}
BENCHMARK(BM_DrawCountdownFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The countdown frame against both floors, interleaved on the same state: for each of 150
// samples the game moves one frame on (not drawn), then each variant is drawn three times and
// its quickest draw kept: the countdown as drawn now, the countdown the straightforward way
// (everything every frame, full detail: the frame as drawn before the scenery layer), a frame
// that only clears and presents, and one full-screen copy presented. Counters are the medians
// in milliseconds over the samples, and the ratios the goals are stated in.
void BM_CountdownAgainstFloors(benchmark::State& state) {
  CountdownRig& r = countdownRig();
  if (!r.face || !r.error.empty()) return state.SkipWithError(r.error.c_str());
  platform::GlRenderer& gl = r.face->renderer();
  int w = 0, h = 0;
  r.face->window().drawableSize(w, h);
  const platform::PixelRect viewport = r.face->mapping().viewport;
  using Clock = std::chrono::steady_clock;
  auto quickest = [](auto draw) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      auto start = Clock::now();
      draw();
      best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
  };
  std::vector<double> frame, plain, clear, copy, first;
  double triangles = 0, plainTriangles = 0;
  for (auto _ : state) {
    if (r.g->totalTime < 0.1f) r.g->totalTime = 3;
    r.face->detach();
    r.engine->frame(1.0 / 60.0);
    r.face->attach(*r.engine);
    // The first draw after the game moved is the one a player waits for; it is kept apart.
    auto start = Clock::now();
    r.face->drawFrame();
    gl.finish();
    first.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    frame.push_back(quickest([&] {
      r.face->drawFrame();
      gl.finish();
    }));
    triangles = static_cast<double>(gl.worldTriangles());
    gl.setStraightforward(true);
    plain.push_back(quickest([&] {
      r.face->drawFrame();
      gl.finish();
    }));
    plainTriangles = static_cast<double>(gl.worldTriangles());
    gl.setStraightforward(false);
    clear.push_back(quickest([&] {
      gl.clearWindow(w, h);
      r.face->window().swap();
      gl.finish();
    }));
    copy.push_back(quickest([&] {
      gl.clearWindow(w, h);
      gl.copyFullScreen(viewport);
      r.face->window().swap();
      gl.finish();
    }));
    state.SetIterationTime(frame.back() / 1000);
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  double f = median(frame), p = median(plain), c = median(clear), k = median(copy);
  state.counters["frame_ms"] = f;
  state.counters["first_draw_ms"] = median(first);
  state.counters["straightforward_ms"] = p;
  state.counters["clear_ms"] = c;
  state.counters["copy_ms"] = k;
  state.counters["frame_per_copy"] = k > 0 ? f / k : 0;
  state.counters["frame_per_clear"] = c > 0 ? f / c : 0;
  state.counters["straightforward_per_copy"] = k > 0 ? p / k : 0;
  state.counters["straightforward_per_clear"] = c > 0 ? p / c : 0;
  state.counters["triangles"] = triangles;
  state.counters["straightforward_triangles"] = plainTriangles;
}
BENCHMARK(BM_CountdownAgainstFloors)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(150);

void BM_ClearAndPresent(benchmark::State& state) {
  DemoRig& r = rig();
  if (!r.face) return state.SkipWithError(r.error.c_str());
  int w = 0, h = 0;
  r.face->window().drawableSize(w, h);
  for (auto _ : state) {
    r.face->renderer().clearWindow(w, h);
    r.face->window().swap();
    r.face->renderer().finish();
  }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

// Starts brakkon on a one-frame script and waits for the answer to `frames 1`, which it prints
// right after that frame was drawn and presented.
double secondsToFirstFrame(const fs::path& program, const fs::path& folder, std::string& error) {
  fs::path script = folder / "first-frame.txt";
  std::ofstream(script) << "frames 1\nquit\n";
  int out[2];
  if (pipe(out) != 0) {
    error = "no pipe";
    return -1;
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0 &&
        std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0)
      env.emplace_back(*e);
  env.emplace_back("SDL_VIDEODRIVER=offscreen");
  env.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {program.string(), "--data-dir", (folder / "data").string(), "--script",
                                   script.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    error = "cannot start " + program.string();
    return -1;
  }
  std::string first;
  char c;
  double seconds = -1;
  while (read(out[0], &c, 1) == 1) {
    if (c == '\n' && seconds < 0)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < 0) first += c;
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (first.rfind("ok frame=1", 0) != 0) {
    error = "brakkon answered \"" + first + "\"";
    return -1;
  }
  return seconds;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "brakkon";
  fs::path folder = tempFolder();
  double total = 0;
  for (auto _ : state) {
    std::string error;
    double s = secondsToFirstFrame(program, folder, error);
    if (s < 0) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(s);
    total += s;
  }
  if (state.iterations() > 0) state.counters["ms"] = total * 1000 / static_cast<double>(state.iterations());
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
