// One headless frame and one scene build, each of a scene of 1,000 objects of which 100 carry a
// behaviour that does a little work every update. bench/run prints both as fractions of a
// 16.7 ms frame at 60 fps.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/game_time.h"
#include "platform/registries.h"
#include "platform/scene.h"

namespace {

namespace fs = std::filesystem;
using platform::GameObject;
using platform::Scene;
using platform::Vec3;

constexpr int kGroups = 100;       // each a root with a behaviour
constexpr int kItemsPerGroup = 9;  // plain children: 100 * (1 + 9) = 1,000 objects
constexpr double kFrame = 1.0 / 60.0;

// A data folder for the engine's store, removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "engine_bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Bobs its group up and down and turns it: a little work, as a game's update does.
class Bobber : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(Bobber)
  float phase = 0;
  float speed = 1;
  void update() override {
    phase += engine().time().deltaTime() * speed;
    auto& t = gameObject().transform();
    Vec3 p = t.localPosition();
    p.y = std::sin(phase);
    t.setLocalPosition(p);
    t.setLocalRotation(platform::Quat::axisAngle({0, 1, 0}, phase));
  }
};

void buildThousand(Scene& s) {
  for (int g = 0; g < kGroups; ++g) {
    GameObject* root = s.createObject("Group " + std::to_string(g));
    root->transform().setLocalPosition({static_cast<float>(g % 10), 0, static_cast<float>(g / 10)});
    root->addComponent<Bobber>()->speed = 1 + static_cast<float>(g) / kGroups;
    for (int i = 0; i < kItemsPerGroup; ++i)
      root->createChild("Item " + std::to_string(i))
          ->transform()
          .setLocalPosition({0, static_cast<float>(i), 0});
  }
}

platform::EngineConfig benchConfig(const fs::path& folder) {
  platform::EngineConfig cfg;
  cfg.dataFolder = folder;
  cfg.echoLog = false;
  return cfg;
}

void BM_HeadlessFrame1000Objects(benchmark::State& state) {
  BenchFolder folder;
  platform::Engine engine(benchConfig(folder.path()));
  engine.scenes().add("Bench", buildThousand);
  if (!engine.loadScene("Bench") || engine.scene()->objectCount() != kGroups * (1 + kItemsPerGroup))
    return state.SkipWithError("the bench scene did not load");
  engine.frame(kFrame);  // the first frame runs the start steps
  for (auto _ : state) engine.frame(kFrame);
  state.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
  state.counters["behaviours"] = static_cast<double>(engine.scene()->behaviours().size());
}
BENCHMARK(BM_HeadlessFrame1000Objects)->Unit(benchmark::kMicrosecond);

// Building a scene as a load does: the builder, then the creation steps when the build ends.
// Tearing the scene down afterwards is left out of the time.
void BM_SceneBuild1000Objects(benchmark::State& state) {
  BenchFolder folder;
  platform::Engine engine(benchConfig(folder.path()));
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>(engine, "Bench");
    scene->beginBuild();
    buildThousand(*scene);
    scene->endBuild();
    benchmark::DoNotOptimize(scene.get());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SceneBuild1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
