// The game scene's start-up (scene build, 608 stored reads, templates, through the first frame)
// and one frame while five ragdolls fly after knock-outs, each against the 16.7 ms frame of a
// 60 Hz display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "content/content.h"
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "platform/engine.h"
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

}  // namespace
