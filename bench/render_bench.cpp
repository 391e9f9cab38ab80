// The drawn frame and the window loop, on Mesa's software renderer off screen:
//   BM_CountdownAgainstFloors: the live countdown frame at 1080x1920 against clear-and-present,
//     one full-screen copy (the copy alone) and a clear followed by that copy, interleaved on the
//     same state;
//   BM_Screen/...: every screen a player meets against the same floors (goal: <= 2 copies);
//   BM_ScreenAt60/...: each of them played for three seconds paced at 60 frames a second, the
//     frames drawn a second (under taskset -c 0,1 in bench/run: goal 60);
//   BM_DrawDemoFrame, BM_DrawCountdownFrame, BM_ClearAndPresent: the same frames one by one;
//   BM_StartToFirstFrame: the program from its start to its first drawn frame, 5 launches,
//     min / median / max (goal: max <= 400 ms);
//   BM_Unthrottled3000Frames, BM_FramesInFlightOver3000: memory and frames in flight over 3,000
//     frames as fast as they go (goal: at most 2 in flight, memory flat);
//   BM_EndingsMemory: memory on the start screen before and after the three endings, and over
//     further rounds of them (goal: within 1.1 times, flat);
//   BM_GamesAndEndingsMemory: memory on the start screen over five repetitions of ten games and
//     the three endings in one program (goal: flat, the fifth within 3% of the second);
//   BM_Paced60For10s: --fps 60 for ten seconds (goal: 60 +- 0.5 a second);
//   BM_WaitBetweenFrames: how often input is read while the loop waits, and what waiting costs.
// The launch benchmarks start BRAKKON_BENCH_PROGRAM when set (an older build, measured alike).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/console.h"
#include "app/frame_pacing.h"
#include "content/content.h"
#include "content/demo_scene.h"
#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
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
// that only clears and presents, one full-screen copy presented (the copy alone), and a clear
// followed by that copy (the floor as first measured). Counters are the medians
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
  std::vector<double> frame, plain, clear, copy, clearCopy, first;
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
      gl.copyFullScreen(viewport);
      r.face->window().swap();
      gl.finish();
    }));
    clearCopy.push_back(quickest([&] {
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
  double f = median(frame), p = median(plain), c = median(clear), k = median(copy), kc = median(clearCopy);
  state.counters["frame_ms"] = f;
  state.counters["clear_copy_ms"] = kc;
  state.counters["frame_per_clear_copy"] = kc > 0 ? f / kc : 0;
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

// ---- every screen against its floors ----
//
// Each screen a player meets, reached through the automation console on a fresh data folder,
// then sampled as the countdown is: for each of 40 samples the game moves one frame on (the
// loading screen holds still: it would finish), the frame is drawn once as a player gets it,
// and each floor is drawn three times with its quickest kept: "clear and present" (the window
// cleared, shown), "one full-screen copy" (a target of the screen's size copied in, shown: the
// least a frame that repaints every pixel does) and "clear, then one full-screen copy" (the
// floor as first measured, which spends a clear the real frame does not make). Counters are
// medians in milliseconds, the ratios of the frame to each floor, and the process's CPU time per
// frame (the renderer's threads included).

struct ScreenSetup {
  const char* name;
  std::vector<std::string> detached;  // run without drawing
  std::vector<std::string> drawn;     // run with every frame drawn (a house video needs the window)
  bool holdStill = false;             // sampled without moving the game on
};

const std::string kStarted = "until GameManeger.GameScript.finalStageNum == 300 max 300";
const std::vector<std::string> kReturningPlayer = {"store int FastPlayFlag 0", "store int FastTutorialFlag 1",
                                                   "store int FastReviewFlag 1", "store save"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> playedGame(bool clear) {
  std::vector<std::string> c = {kStarted, "tap gameStartHanteiPanel",
                                "until GameManeger.GameScript.gameReadyFlag == true max 300"};
  if (!clear) return with(c, {"until GameManeger.GameScript.gameClearFlag == true max 1200"});
  for (int k = 0; k < 5; ++k)
    c = with(c, {"until GameManeger.GameScript.totalTime <= 0.01 max 900", "tap targetObject",
                 k < 4 ? "until GameManeger.GameScript.rendaBoushi == 0 max 1200"
                       : "until GameManeger.GameScript.gameClearFlag == true max 1200"});
  return c;
}

std::vector<ScreenSetup> screens() {
  const std::vector<std::string> countdown = {kStarted, "tap gameStartHanteiPanel",
                                              "until GameManeger.GameScript.gameReadyFlag == true max 300"};
  auto ending = [](int n, const char* button, const char* scene) {
    return with(kReturningPlayer, {"store int isEndroll " + std::to_string(n), "store save", kStarted,
                                   std::string("tap ") + button,
                                   std::string("until scene.name == ") + scene + " max 300", "frames 120"});
  };
  return {
      {"start screen, idle", with(kReturningPlayer, {kStarted, "frames 60"}), {}},
      {"arrows held", with(kReturningPlayer, {kStarted, "down yajirushiRight", "frames 40"}), {}},
      {"records window", with(kReturningPlayer, {kStarted, "tap bestScoreButton", "frames 40"}), {}},
      {"tutorial window",
       {"store int FastPlayFlag 0",
        "store int FastTutorialFlag 0",
        "store int FastReviewFlag 0",
        "store int StageAverageStar1 3",
        "store int StageBestStar1 3",
        "store int StageAverageStar2 3",
        "store int StageBestStar2 3",
        "store int StageAverageStar3 3",
        "store int StageBestStar3 3",
        "store int StageAverageStar4 3",
        "store int StageBestStar4 3",
        "store int StageAverageStar5 3",
        "store int StageBestStar5 3",
        "store int StageAverageStar6 3",
        "store int StageBestStar6 3",
        "store int StageAverageStar7 3",
        "store int StageBestStar7 3",
        "store int StageAverageStar8 3",
        "store int StageBestStar8 3",
        "store int StageAverageStar9 3",
        "store int StageBestStar9 3",
        "store int StageAverageStar10 3",
        "store int StageBestStar10 3",
        "store int StageAverageStar11 1",
        "store float BestAverageScore1 0.2",
        "store save",
        kStarted,
        "frames 40",
        "expect tutorialWindowObject.active == true"},
       {}},
      {"review window",
       {"store int FastPlayFlag 0", "store int FastTutorialFlag 1", "store int FastReviewFlag 0",
        "store int StageAverageStar1 3", "store int StageBestStar1 3", "store int StageAverageStar2 3",
        "store int StageBestStar2 3", "store int StageAverageStar3 3", "store int StageBestStar3 3",
        "store int StageAverageStar4 1", "store float BestAverageScore1 0.2", "store save", kStarted,
        "frames 40", "expect reviewWindowObject.active == true"},
       {}},
      {"countdown", with(kReturningPlayer, countdown), {}},
      {"knock-out",
       with(kReturningPlayer,
            with(countdown, {"until GameManeger.GameScript.totalTime <= 0.01 max 900", "tap targetObject"})),
       {}},
      {"result after a cleared game", with(kReturningPlayer, with(playedGame(true), {"frames 60"})), {}},
      {"result after a lost game", with(kReturningPlayer, with(playedGame(false), {"frames 60"})), {}},
      {"house video",
       with({"store int FastPlayFlag 0", "store int FastTutorialFlag 1", "store int FastReviewFlag 1",
             "store int VidraAdsCount 2", "store save", "ads ready yes"},
            playedGame(false)),
       {"tap restartHanteiObject1", "frames 20"}},
      {"loading", with(kReturningPlayer, {"frames 1"}), {}, true},
      {"first ending", ending(1, "endrollButton", "endroll"), {}},
      {"second ending", ending(2, "endrollButton2", "endroll2"), {}},
      {"third ending", ending(3, "endrollButton3", "endroll3"), {}},
  };
}

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

// The same screen played as the window plays it: the game moving on and drawn every frame,
// paced to --fps 60 by the interactive loop's schedule, for three seconds; the frames drawn a
// second, and the longest frame. Run under taskset -c 0,1 by bench/run, this is the two-core
// machine's real frame rate on that screen.
void sampled(benchmark::State& state, const ScreenSetup& setup, platform::Engine& engine,
             platform::WindowFace& face, platform::GlRenderer& gl, const std::string& failure);

void pacedAt60(benchmark::State& state, const ScreenSetup& setup, platform::Engine& engine,
               platform::WindowFace& face) {
  using Clock = std::chrono::steady_clock;
  app::FrameSchedule schedule(app::framePeriod(60));
  int frames = 0;
  double longest = 0;
  const auto began = Clock::now();
  schedule.start(began);
  for (auto _ : state) {
    for (auto now = began; now - began < std::chrono::seconds(3);) {
      if (auto* gm = engine.scene() ? engine.scene()->find("GameManeger") : nullptr) {
        auto* g = gm->getComponent<game::GameScript>();
        if (g && setup.name == std::string("countdown") && g->totalTime < 0.1f) g->totalTime = 3;
      }
      const auto start = Clock::now();
      if (setup.holdStill) {
        face.drawFrame();
      } else {
        engine.frame(1.0 / 60.0);
      }
      ++frames;
      now = Clock::now();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(now - start).count());
      std::this_thread::sleep_until(schedule.next(now));
      now = Clock::now();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    state.SetIterationTime(seconds);
    state.counters["fps"] = frames / seconds;
    state.counters["longest_ms"] = longest;
  }
}

void BM_Screen(benchmark::State& state, const ScreenSetup& setup, bool paced) {
  DemoRig& demo = rig();
  if (!demo.face) return state.SkipWithError(demo.error.c_str());
  platform::WindowFace& face = *demo.face;
  const fs::path data = tempFolder();
  app::Options o;
  o.headless = true;
  o.dataDir = data;
  o.dataDirGiven = true;
  face.detach();
  std::string failure;
  // The game's log lines (its voices, its stages) go nowhere while the screens are measured.
  const int savedErr = ::dup(STDERR_FILENO);
  if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  {
    app::Console console(o);
    platform::Engine& engine = console.app().engine();
    auto run = [&](const std::vector<std::string>& lines) {
      for (const std::string& line : lines) {
        auto answer = console.execute(line);
        if (answer && answer->rfind("ok", 0) != 0 && failure.empty()) failure = line + ": " + *answer;
      }
    };
    run(setup.detached);
    face.attach(engine);
    run(setup.drawn);
    platform::GlRenderer& gl = face.renderer();
    if (paced) {
      if (failure.empty()) pacedAt60(state, setup, engine, face);
    } else {
      sampled(state, setup, engine, face, gl, failure);
    }
    face.detach();
  }
  if (savedErr >= 0) {
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedErr);
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}

void sampled(benchmark::State& state, const ScreenSetup& setup, platform::Engine& engine,
             platform::WindowFace& face, platform::GlRenderer& gl, const std::string& failure) {
  {
    int w = 0, h = 0;
    face.window().drawableSize(w, h);
    const platform::PixelRect viewport = face.mapping().viewport;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a) {
      return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
    };
    auto quickest = [&](auto draw) {
      double best = 1e9;
      for (int i = 0; i < 3; ++i) {
        auto start = Clock::now();
        draw();
        best = std::min(best, ms(start));
      }
      return best;
    };
    std::vector<double> frame, cpu, copy, clear, clearCopy, redrawn;
    int keptFrames = 0;
    const double viewportPixels = static_cast<double>(viewport.w) * viewport.h;
    for (auto _ : state) {
      if (!failure.empty()) break;
      if (!setup.holdStill) {
        face.detach();
        if (auto* gm = engine.scene() ? engine.scene()->find("GameManeger") : nullptr) {
          // The countdown starts again before it runs out, so every sample sees one.
          auto* g = gm->getComponent<game::GameScript>();
          if (g && setup.name == std::string("countdown") && g->totalTime < 0.1f) g->totalTime = 3;
        }
        engine.frame(1.0 / 60.0);
        face.attach(engine);
      }
      const double cpuStart = cpuMs();
      const auto start = Clock::now();
      face.drawFrame();
      gl.finish();
      frame.push_back(ms(start));
      cpu.push_back(cpuMs() - cpuStart);
      redrawn.push_back(static_cast<double>(gl.redrawnPixels()) / viewportPixels);
      if (gl.usedKeptFrame()) ++keptFrames;
      clear.push_back(quickest([&] {
        gl.clearWindow(w, h);
        face.window().swap();
        gl.finish();
      }));
      copy.push_back(quickest([&] {
        gl.copyFullScreen(viewport);
        face.window().swap();
        gl.finish();
      }));
      clearCopy.push_back(quickest([&] {
        gl.clearWindow(w, h);
        gl.copyFullScreen(viewport);
        face.window().swap();
        gl.finish();
      }));
      state.SetIterationTime(frame.back() / 1000);
    }
    auto median = [](std::vector<double> v) {
      if (v.empty()) return 0.0;
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    const double f = median(frame), k = median(copy), c = median(clear), kc = median(clearCopy);
    state.counters["frame_ms"] = f;
    state.counters["cpu_ms"] = median(cpu);
    state.counters["copy_ms"] = k;
    state.counters["clear_ms"] = c;
    state.counters["clear_copy_ms"] = kc;
    state.counters["frame_per_copy"] = k > 0 ? f / k : 0;
    state.counters["frame_per_clear"] = c > 0 ? f / c : 0;
    // How much of the picture a frame draws again (the median share), and how many frames came
    // from the kept picture rather than straight into the window.
    state.counters["redrawn_share"] = median(redrawn);
    state.counters["kept_share"] =
        frame.empty() ? 0 : static_cast<double>(keptFrames) / static_cast<double>(frame.size());
  }
}

[[maybe_unused]] const bool kScreensRegistered = [] {
  static const std::vector<ScreenSetup> all = screens();
  // Each screen measured frame by frame, then played for three seconds at 60 frames a second.
  for (const bool paced : {false, true})
    for (const ScreenSetup& s : all)
      benchmark::RegisterBenchmark((std::string(paced ? "BM_ScreenAt60/" : "BM_Screen/") + s.name).c_str(),
                                   [&s, paced](benchmark::State& st) { BM_Screen(st, s, paced); })
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(paced ? 1 : 40);
  return true;
}();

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

// The program the launch benchmarks start: the brakkon next to this benchmark, or the one named
// by BRAKKON_BENCH_PROGRAM (to measure an older build in the same way).
fs::path program() {
  if (const char* p = std::getenv("BRAKKON_BENCH_PROGRAM"); p && *p) return p;
  return fs::read_symlink("/proc/self/exe").parent_path() / "brakkon";
}

// One started brakkon: off screen, no sound, its standard output (and error when asked) on pipes.
struct Launch {
  pid_t pid = 0;
  int out = -1, err = -1;
  std::chrono::steady_clock::time_point start;

  bool begin(const std::vector<std::string>& arguments, bool readErrors, std::string& error) {
    int o[2], e[2];
    if (pipe(o) != 0 || pipe(e) != 0) {
      error = "no pipe";
      return false;
    }
    std::vector<std::string> env;
    for (char** v = environ; *v; ++v)
      if (std::string(*v).rfind("SDL_VIDEODRIVER=", 0) != 0 &&
          std::string(*v).rfind("SDL_AUDIODRIVER=", 0) != 0)
        env.emplace_back(*v);
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program().string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, o[1], 1);
    if (readErrors)
      posix_spawn_file_actions_adddup2(&actions, e[1], 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, o[0]);
    posix_spawn_file_actions_addclose(&actions, e[0]);
    start = std::chrono::steady_clock::now();
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(o[1]);
    close(e[1]);
    out = o[0];
    err = e[0];
    if (rc != 0) {
      error = "cannot start " + args[0];
      return false;
    }
    return true;
  }
  // Reads a pipe to its end.
  static std::string drain(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    return text;
  }
  // Waits for the end; the peak memory it used, in MB.
  double end() {
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    out = err = -1;
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
};

// Starts brakkon on a one-frame script and waits for the answer to `frames 1`, which it prints
// right after that frame was drawn and presented.
double secondsToFirstFrame(const fs::path& folder, std::string& error) {
  fs::path script = folder / "first-frame.txt";
  std::ofstream(script) << "frames 1\nquit\n";
  Launch l;
  if (!l.begin({"--data-dir", (folder / "data").string(), "--script", script.string()}, false, error))
    return -1;
  std::string first;
  char c;
  double seconds = -1;
  while (read(l.out, &c, 1) == 1) {
    if (c == '\n' && seconds < 0)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l.start).count();
    if (seconds < 0) first += c;
  }
  l.end();
  if (first.rfind("ok frame=1", 0) != 0) {
    error = "brakkon answered \"" + first + "\"";
    return -1;
  }
  return seconds;
}

// Five launches, each from its start to its first drawn frame: min, median and max (goal: the
// max at most 400 ms).
void BM_StartToFirstFrame(benchmark::State& state) {
  fs::path folder = tempFolder();
  std::vector<double> ms;
  for (auto _ : state) {
    std::string error;
    double s = secondsToFirstFrame(folder, error);
    if (s < 0) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The resident memory of a running program, in MB.
double residentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

const std::string kOnStartScreen = "until GameManeger.GameScript.finalStageNum == 300 max 900";

// A returning player who has reached all three endings and seen the windows of a first run.
void returningPlayer(std::ostream& out) {
  out << "store int FastPlayFlag 0\nstore int FastTutorialFlag 1\nstore int FastReviewFlag 1\n"
      << "store int isEndroll 3\nstore save\n";
}

// The three endings from the start screen, each skipped after a while, back to the start screen.
void threeEndings(std::ostream& out) {
  const char* buttons[] = {"endrollButton", "endrollButton2", "endrollButton3"};
  const char* scenes[] = {"endroll", "endroll2", "endroll3"};
  for (int e = 0; e < 3; ++e)
    out << "tap " << buttons[e] << "\nuntil scene.name == " << scenes[e] << " max 600\nframes 240\n"
        << "tap skipButton\n"
        << kOnStartScreen << "\nframes 60\n";
}

// One reading of memory on the start screen: the scene's name read three times, twenty frames
// apart, of which the smallest resident size counts, so that a frame's passing blocks
// (the frames in flight, a picture being made) do not count as kept.
constexpr std::size_t kReadingsPerMark = 3;
void markStartScreen(std::ostream& out) {
  out << "get scene.name\nframes 20\nget scene.name\nframes 20\nget scene.name\n";
}

// Runs brakkon in a window at 1080x1920 on `script` (with `extra` arguments before it): the
// resident size at each of the script's start-screen marks, in MB, or nothing with the state's
// error set when the script did not run through with `marks` of them.
std::vector<double> residentAtStartScreens(benchmark::State& state, const fs::path& folder,
                                           const fs::path& script, std::size_t marks,
                                           std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--screen", "1080x1920", "--data-dir", (folder / "data").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"--script", script.string()});
  Launch l;
  std::string error;
  if (!l.begin(args, false, error)) {
    state.SkipWithError(error.c_str());
    return {};
  }
  std::vector<double> mb;
  std::string line, failed;
  char c;
  while (read(l.out, &c, 1) == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line == "ok GameScene") mb.push_back(residentMb(l.pid));
    if (line.rfind("ok", 0) != 0 && failed.empty()) failed = line;
    line.clear();
  }
  l.end();
  if (!failed.empty() || mb.size() != marks * kReadingsPerMark) {
    state.SkipWithError(("the script did not run through: " + failed).c_str());
    return {};
  }
  std::vector<double> least;
  for (std::size_t m = 0; m < marks; ++m) {
    const auto first = mb.begin() + static_cast<std::ptrdiff_t>(m * kReadingsPerMark);
    least.push_back(*std::min_element(first, first + static_cast<std::ptrdiff_t>(kReadingsPerMark)));
  }
  return least;
}

// The three endings played from the start screen and back, in a window at 1080x1920, as a
// returning player who has reached all three: memory on the start screen before them, after
// them, and after each of three more rounds of the three endings (goal: after the endings
// within 1.1 times before them, and the rounds flat).
void BM_EndingsMemory(benchmark::State& state) {
  fs::path folder = tempFolder();
  fs::path script = folder / "endings.txt";
  {
    std::ofstream out(script);
    returningPlayer(out);
    out << kOnStartScreen << "\nframes 120\n";
    markStartScreen(out);
    for (int round = 0; round < 4; ++round) {
      threeEndings(out);
      markStartScreen(out);
    }
    out << "quit\n";
  }
  std::vector<double> mb;
  for (auto _ : state) mb = residentAtStartScreens(state, folder, script, 5);
  if (mb.size() == 5) {
    state.counters["before_mb"] = mb[0];
    state.counters["after_endings_mb"] = mb[1];
    state.counters["after_round2_mb"] = mb[2];
    state.counters["after_round3_mb"] = mb[3];
    state.counters["after_round4_mb"] = mb[4];
    state.counters["after_per_before"] = mb[1] / mb[0];
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_EndingsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Long play in one program: ten games on ten stages of the three tiers, each cleared with five
// taps near zero and gone on from by its restart (the house video after every third), then the
// three endings and back, is one repetition; five of them, in a window at 1080x1920. Frames of
// 1/10 s keep the whole to a few minutes, and every tap still lands while the countdown judges
// it, even at the fastest stage played. The resident size on the start screen before the first
// repetition and after each. The first makes what a run keeps once made (the stages' music,
// pictures and voices), so flat is judged from the second on: the fifth within 3% of the
// second, above the few MB the same reading moves from run to run and below what one ending's
// music held for each repetition would add (11 MB over three).
void BM_GamesAndEndingsMemory(benchmark::State& state) {
  constexpr int kRepetitions = 5;
  const int stagesPlayed[] = {1, 12, 31, 59, 88, 105, 151, 199, 222, 287};
  fs::path folder = tempFolder();
  fs::path script = folder / "long-play.txt";
  {
    std::ofstream out(script);
    returningPlayer(out);
    out << "store int SlectedStage " << stagesPlayed[0] << "\nstore save\n"
        << kOnStartScreen << "\nframes 60\n";
    markStartScreen(out);
    const std::size_t games = std::size(stagesPlayed);
    for (int r = 0; r < kRepetitions; ++r) {
      for (std::size_t g = 0; g < games; ++g) {
        out << "expect GameManeger.GameScript.selectedStage == " << stagesPlayed[g] << "\n"
            << "tap gameStartHanteiPanel\nuntil GameManeger.GameScript.gameReadyFlag == true max 400\n";
        for (int attempt = 1; attempt <= 5; ++attempt)
          out << "until GameManeger.GameScript.totalTime <= 0.05 max 600\ntap targetObject\n"
              << (attempt < 5 ? "until GameManeger.GameScript.rendaBoushi == 0 max 600\n"
                              : "until GameManeger.GameScript.gameClearFlag == true max 600\n");
        // The next game's stage, read by the start screen the restart brings back.
        out << "store int SlectedStage " << stagesPlayed[(g + 1) % games] << "\nstore save\n"
            << "tap restartHanteiObject1\nuntil scene.name == LoadScene max 600\n"
            << kOnStartScreen << "\nframes 20\n";
      }
      threeEndings(out);
      markStartScreen(out);
    }
    out << "quit\n";
  }
  std::vector<double> mb;
  for (auto _ : state) mb = residentAtStartScreens(state, folder, script, kRepetitions + 1, {"--dt", "0.1"});
  if (mb.size() == kRepetitions + 1) {
    state.counters["before_mb"] = mb[0];
    for (int r = 1; r <= kRepetitions; ++r) state.counters["repetition" + std::to_string(r) + "_mb"] = mb[r];
    state.counters["fifth_per_second"] = mb[kRepetitions] / mb[2];
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_GamesAndEndingsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// 3,000 frames of the game as fast as they go at 1080x1920 (a script drawing every frame): the
// program's peak memory, and the time the capture right after them takes (it waits for every
// frame still queued before it).
void BM_Unthrottled3000Frames(benchmark::State& state) {
  fs::path folder = tempFolder();
  fs::path script = folder / "frames.txt";
  std::ofstream(script) << "frames 1\nframes 3000\ncapture " << (folder / "after.png").string() << "\nquit\n";
  for (auto _ : state) {
    Launch l;
    std::string error;
    if (!l.begin(
            {"--screen", "1080x1920", "--data-dir", (folder / "data").string(), "--script", script.string()},
            false, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    // Answers arrive line by line: the first frame, the 3,000, then the capture.
    std::vector<double> at;
    std::string line;
    char c;
    while (read(l.out, &c, 1) == 1)
      if (c == '\n')
        at.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - l.start).count());
    double peak = l.end();
    if (at.size() < 3) {
      state.SkipWithError("brakkon did not answer all three commands");
      break;
    }
    state.SetIterationTime(at[1] - at[0]);
    state.counters["peak_mb"] = peak;
    state.counters["frames_per_s"] = 3000 / (at[1] - at[0]);
    state.counters["capture_after_s"] = at[2] - at[1];
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_Unthrottled3000Frames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same 3,000 frames inside this process, on the countdown: memory before and after, and the
// most frames the driver held unfinished at once (goal: at most 2, memory flat).
long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void BM_FramesInFlightOver3000(benchmark::State& state) {
  CountdownRig& r = countdownRig();
  if (!r.face || !r.error.empty()) return state.SkipWithError(r.error.c_str());
  for (auto _ : state) {
    r.face->renderer().finish();
    double before = static_cast<double>(residentKb()) / 1024.0, after1000 = 0;
    for (int i = 0; i < 3000; ++i) {
      if (r.g->totalTime < 0.1f) r.g->totalTime = 3;
      r.engine->frame(1.0 / 60.0);  // drawn and swapped by the window's hook
      if (i == 999) after1000 = static_cast<double>(residentKb()) / 1024.0;
    }
    state.counters["rss_start_mb"] = before;
    state.counters["rss_1000_mb"] = after1000;
    state.counters["rss_3000_mb"] = static_cast<double>(residentKb()) / 1024.0;
    state.counters["most_in_flight"] = r.face->renderer().mostFramesInFlight();
  }
}
BENCHMARK(BM_FramesInFlightOver3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The game played with --fps 60 for ten seconds (ended by a signal): the frames it reports
// drawing a second (goal: 60 +- 0.5) and how long it took to end after the signal.
void BM_Paced60For10s(benchmark::State& state) {
  fs::path folder = tempFolder();
  for (auto _ : state) {
    Launch l;
    std::string error;
    if (!l.begin({"--fps", "60", "--data-dir", (folder / "data").string()}, true, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(11));
    auto signalled = std::chrono::steady_clock::now();
    kill(l.pid, SIGTERM);
    std::string errors = Launch::drain(l.err);
    Launch::drain(l.out);
    l.end();
    double exitMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled).count();
    auto at = errors.find("drew ");
    long long frames = 0;
    double seconds = 0;
    if (at == std::string::npos ||
        std::sscanf(errors.c_str() + at, "drew %lld frames in %lf s", &frames, &seconds) != 2 ||
        seconds <= 0) {
      state.SkipWithError("brakkon did not report its frames");
      break;
    }
    state.SetIterationTime(seconds);
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    state.counters["seconds"] = seconds;
    state.counters["exit_after_signal_ms"] = exitMs;
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_Paced60For10s)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The wait between frames, on the real clock: 200 waits of 8 ms each. How far apart the input
// readings came (median and largest gap) and the share of one core the waiting used.
void BM_WaitBetweenFrames(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> gaps;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    gaps.clear();
    std::clock_t c0 = std::clock();
    auto w0 = Clock::now();
    Clock::time_point lastPoll{};
    for (int i = 0; i < 200; ++i) {
      app::waitUntil(Clock::now() + std::chrono::milliseconds(8), [&] {
        auto now = Clock::now();
        if (lastPoll != Clock::time_point{})
          gaps.push_back(std::chrono::duration<double, std::milli>(now - lastPoll).count());
        lastPoll = now;
        return true;
      });
    }
    wall = std::chrono::duration<double>(Clock::now() - w0).count();
    cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  }
  std::sort(gaps.begin(), gaps.end());
  if (!gaps.empty()) {
    state.counters["median_gap_ms"] = gaps[gaps.size() / 2];
    state.counters["p99_gap_ms"] = gaps[gaps.size() * 99 / 100];
    state.counters["largest_gap_ms"] = gaps.back();
  }
  state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_WaitBetweenFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
