// Scene loads as a person sees them: frames paced at 60 Hz with loads sliced by wall time, from
// a launch through the loading scene until the game scene is active, and from the start screen's
// replay button until the first ending is. Counters: the frames the load took and its worst
// frame (the engine's own work in one frame) as a fraction of the 16.7 ms a frame has; then the
// new scene's own first frame (its start-up), which is not part of the load. The first run of
// each is the process's first: the music is composed and the pictures drawn then.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "content/content.h"
#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/settings_store.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60;

struct PacedLoad {
  int frames = 0;
  double worst = 0;    // seconds
  int worstFrame = 0;  // 1: the first frame of the load
  double next = 0;     // the new scene's first frame
};

// Runs frames at 60 Hz until `done` holds after one, at most `limit` frames.
template <class Done>
PacedLoad paced(platform::Engine& e, Done done, int limit = 600) {
  PacedLoad out;
  while (out.frames < limit) {
    const Clock::time_point began = Clock::now();
    e.frame(kFrameSeconds);
    const double took = std::chrono::duration<double>(Clock::now() - began).count();
    ++out.frames;
    if (took > out.worst) {
      out.worst = took;
      out.worstFrame = out.frames;
    }
    if (done()) {
      std::this_thread::sleep_until(
          began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds)));
      const Clock::time_point first = Clock::now();
      e.frame(kFrameSeconds);
      out.next = std::chrono::duration<double>(Clock::now() - first).count();
      break;
    }
    std::this_thread::sleep_until(
        began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds)));
  }
  return out;
}

struct GameEngine {
  std::filesystem::path folder;
  std::unique_ptr<platform::Engine> engine;
  explicit GameEngine(const std::string& name) {
    folder =
        std::filesystem::temp_directory_path() / ("brakkon-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    platform::EngineConfig cfg;
    cfg.dataFolder = folder;
    cfg.echoLog = false;
    cfg.realTimeLoads = true;
    engine = std::make_unique<platform::Engine>(cfg);
    content::registerAll(*engine);
    auto& st = engine->store();
    st.setInt("FastPlayFlag", 0);
    st.setInt("FastTutorialFlag", 1);
    st.setInt("FastReviewFlag", 1);
    st.setInt("isEndroll", 3);
    st.setInt("SlectedStage", 59);
    st.save();
  }
  ~GameEngine() {
    engine.reset();
    std::filesystem::remove_all(folder);
  }
  bool gameStarted() {
    platform::Scene* s = engine->scene();
    auto* gm = s && s->name() == "GameScene" ? s->find("GameManeger") : nullptr;
    auto* g = gm ? gm->getComponent<game::GameScript>() : nullptr;
    return g && g->started();
  }
};

void report(benchmark::State& state, const PacedLoad& p) {
  state.counters["frames"] = p.frames;
  state.counters["worst_ms"] = p.worst * 1e3;
  state.counters["worst_of_frame"] = p.worst / 0.0167;
  state.counters["worst_frame"] = p.worstFrame;
  state.counters["first_frame_of_scene_ms"] = p.next * 1e3;
}

void BM_LaunchThroughTheLoadingScene(benchmark::State& state) {
  GameEngine g("launch-load");
  PacedLoad worst;
  for (auto _ : state) {
    g.engine->loadScene(0);
    PacedLoad p = paced(*g.engine, [&] { return g.engine->activeSceneName() == "GameScene"; });
    if (p.worst > worst.worst) worst = p;
    benchmark::DoNotOptimize(p);
  }
  report(state, worst);
}
BENCHMARK(BM_LaunchThroughTheLoadingScene)
    ->Iterations(1)
    ->Name("BM_LaunchThroughTheLoadingScene/first")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchThroughTheLoadingScene)
    ->Iterations(5)
    ->Name("BM_LaunchThroughTheLoadingScene/again")
    ->Unit(benchmark::kMillisecond);

void BM_ReplayButtonToTheEnding(benchmark::State& state) {
  GameEngine g("ending-load");
  g.engine->loadScene(0);
  paced(*g.engine, [&] { return g.gameStarted(); });
  PacedLoad worst;
  for (auto _ : state) {
    state.PauseTiming();
    if (g.engine->activeSceneName() != "GameScene") {
      g.engine->loadScene(0);
      paced(*g.engine, [&] { return g.gameStarted(); });
    }
    state.ResumeTiming();
    g.engine->scene()->find("GameManeger")->getComponent<game::GameScript>()->LoadEnding();
    PacedLoad p = paced(*g.engine, [&] { return g.engine->activeSceneName() == "endroll"; });
    if (p.worst > worst.worst) worst = p;
  }
  report(state, worst);
}
BENCHMARK(BM_ReplayButtonToTheEnding)
    ->Iterations(1)
    ->Name("BM_ReplayButtonToTheEnding/first")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayButtonToTheEnding)
    ->Iterations(3)
    ->Name("BM_ReplayButtonToTheEnding/again")
    ->Unit(benchmark::kMillisecond);

}  // namespace
