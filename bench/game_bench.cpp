// The game scene's start-up (scene build, 608 stored reads, templates, through the first frame)
// and one frame while five ragdolls fly after knock-outs, each against the 16.7 ms frame of a
// 60 Hz display; and the result screen after a cleared game against an idle start screen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/console.h"
#include "content/content.h"
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/physics_system.h"
#include "platform/scene.h"
#include "platform/settings_store.h"

namespace {

struct GameEngine {
  std::filesystem::path folder;
  std::unique_ptr<platform::Engine> engine;
  GameEngine() {
    folder = std::filesystem::temp_directory_path() / ("brakkon-bench-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    platform::EngineConfig cfg;
    cfg.dataFolder = folder;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    content::registerAll(*engine);
    // Past the first run, on a stage with records, so start-up takes its full path.
    auto& st = engine->store();
    st.setInt("FastPlayFlag", 0);
    st.setInt("SlectedStage", 59);
    st.setFloat("BestAverageScore59", 0.3f);
    st.setFloat("BestHighScore59", 0.05f);
    st.save();
  }
  ~GameEngine() {
    engine.reset();
    std::filesystem::remove_all(folder);
  }
  game::GameScript* controller() {
    auto* gm = engine->scene()->find("GameManeger");
    return gm ? gm->getComponent<game::GameScript>() : nullptr;
  }
};

void BM_GameSceneStartUp(benchmark::State& state) {
  GameEngine g;
  g.engine->loadScene("GameScene");  // the first load builds every cached clip and sprite
  g.engine->frame(1.0 / 60);
  for (auto _ : state) {
    g.engine->loadScene("GameScene");
    g.engine->frame(1.0 / 60);  // switches to the fresh scene at its end
    g.engine->frame(1.0 / 60);  // start-up runs on this first frame
    benchmark::DoNotOptimize(g.controller());
  }
}
BENCHMARK(BM_GameSceneStartUp)->Unit(benchmark::kMicrosecond);

void BM_KnockOutFrame(benchmark::State& state) {
  GameEngine g;
  g.engine->loadScene("GameScene");
  for (int i = 0; i < 3; ++i) g.engine->frame(1.0 / 60);
  game::GameScript* gs = g.controller();
  // Bodies flying on unbounded: the cost of five ragdolls in the air, wherever they go.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  g.engine->scene()->physics().world().setSimulationBounds({-kInf, -kInf, -kInf}, {kInf, kInf, kInf});
  // As in a game: each enemy steps up where the last one stood and is knocked out at full
  // force, half a second after the one before, until all five are in the air.
  auto knockOutAll = [&] {
    for (std::size_t i = 0; i < gs->EnemyModel.size(); ++i) {
      if (!gs->EnemyModel[i]) continue;
      gs->EnemyModel[i]->setActive(true);
      if (auto* e = gs->EnemyModel[i]->getComponent<game::enemyScript>()) e->KnockOut(4500, gs->targetObject);
      for (int f = 0; f < 30; ++f) g.engine->frame(1.0 / 60);
    }
  };
  knockOutAll();
  for (auto _ : state) g.engine->frame(1.0 / 60);
}
BENCHMARK(BM_KnockOutFrame)->Unit(benchmark::kMicrosecond);

// A game run through the automation console on a data folder of its own, as a player meets it.
class ConsoleGame {
 public:
  explicit ConsoleGame(const std::string& name) {
    folder_ =
        std::filesystem::temp_directory_path() / ("brakkon-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    app::Options o;
    o.headless = true;
    o.dataDir = folder_;
    o.dataDirGiven = true;
    console_ = std::make_unique<app::Console>(o);
    run("until GameManeger.GameScript.finalStageNum == 300 max 300");
  }
  ~ConsoleGame() {
    console_.reset();
    std::filesystem::remove_all(folder_);
  }
  void run(const std::string& line) {
    auto answer = console_->execute(line);
    if (!answer || answer->rfind("ok", 0) != 0)
      throw std::runtime_error(line + ": " + (answer ? *answer : std::string("no answer")));
  }
  // Five attempts tapped as the countdown reaches zero: every enemy is knocked out.
  void playClearedGame() {
    run("tap gameStartHanteiPanelsyokai");
    run("until GameManeger.GameScript.gameReadyFlag == true max 300");
    for (int i = 0; i < 5; ++i) {
      run("until GameManeger.GameScript.totalTime <= 0.01 max 900");
      run("tap targetObject");
      run(i == 4 ? "until GameManeger.GameScript.gameClearFlag == true max 1200"
                 : "until GameManeger.GameScript.rendaBoushi == 0 max 1200");
    }
  }
  platform::Engine& engine() { return console_->app().engine(); }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<app::Console> console_;
};

// The console's games log their voices and stages; while measuring, those lines go nowhere.
class QuietLog {
 public:
  QuietLog() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietLog() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  int saved_;
};

double frameSeconds(platform::Engine& e) {
  const auto began = std::chrono::steady_clock::now();
  e.frame(1.0 / 60);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// The result screen after a cleared game against an idle start screen, each from its 60th frame
// on, their frames interleaved so that a busy machine slows both alike. Counters: the mean frame
// of each over the first 600 measured frames and over the 600 after those.
void BM_ResultAfterClearAgainstIdleStart(benchmark::State& state) {
  QuietLog quiet;
  try {
    ConsoleGame start("start");
    ConsoleGame result("result");
    result.playClearedGame();
    for (int i = 0; i < 59; ++i) {
      start.engine().frame(1.0 / 60);
      result.engine().frame(1.0 / 60);
    }
    double startEarly = 0, resultEarly = 0, startLate = 0, resultLate = 0;
    constexpr int kWindow = 600;
    for (auto _ : state) {
      for (int i = 0; i < 2 * kWindow; ++i) {
        double s = frameSeconds(start.engine());
        double r = frameSeconds(result.engine());
        (i < kWindow ? startEarly : startLate) += s;
        (i < kWindow ? resultEarly : resultLate) += r;
      }
    }
    const double n = kWindow * static_cast<double>(state.iterations());
    state.counters["start_us"] = 1e6 * (startEarly + startLate) / (2 * n);
    state.counters["result_us"] = 1e6 * (resultEarly + resultLate) / (2 * n);
    state.counters["result_early_us"] = 1e6 * resultEarly / n;
    state.counters["result_late_us"] = 1e6 * resultLate / n;
    state.counters["start_early_us"] = 1e6 * startEarly / n;
    state.counters["start_late_us"] = 1e6 * startLate / n;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_ResultAfterClearAgainstIdleStart)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
