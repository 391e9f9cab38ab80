// The records window's timing page read with a full history (10,000 taps) against the 16.7 ms
// frame of a 60 Hz display: the page's stage is played least recently, so the read walks the
// whole history.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"
#include "game/records_timing_page.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "progress/timing_history.h"

namespace {

// Writes 2000 games of five taps, 10,000 rows, before the scene loads, so the setup stays outside
// the timed loop. Stage 1 gets just the first 30 games, so 1970 later games, 9850 rows, lie after
// its last one.
void BM_RecordsTimingPage10000Taps(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brakkon-bench-timing-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    platform::EngineConfig cfg;
    cfg.dataFolder = folder;
    cfg.echoLog = false;
    platform::Engine engine(cfg);
    content::registerAll(engine);
    auto& store = engine.store();
    store.setInt("FastPlayFlag", 0);
    store.setInt("SlectedStage", 1);
    platform::RowLog& history = progress::timingHistory(store);
    const std::vector<int> grades(5, 3);
    const std::vector<float> scales(5, 1);
    for (int game = 0; game < 2000; ++game) {
      // The remainder gives -20 to 19, so e runs from -0.20 to 0.19; game 50 gives 10 - 20 = -10,
      // so -0.10.
      const float e = static_cast<float>(game % 40 - 20) / 100;
      const std::vector<float> errors{e, -e, e / 2, -e / 3, e / 4};
      // From game 30 on the stages cycle through 2 to 300 and never return to 1: game 30 is stage
      // 32, game 298 is stage 300, game 299 is stage 2.
      progress::appendGame(history, game < 30 ? 1 : 2 + game % 299, errors, grades, scales, 1700000000);
    }
    store.save();
    engine.loadScene("GameScene");
    engine.frame(1.0 / 60);
    auto* page = engine.scene()->findAny("RecordsTimingPage")->getComponent<game::RecordsTimingPage>();
    // An error set before the loop makes the library skip its iterations, so a short history
    // yields no misleading time.
    if (history.size() != progress::kHistoryCapacity) state.SkipWithError("the history is not full");
    for (auto _ : state) {
      page->showPage(2);
      page->showPage(1);
    }
  }
  // The inner block has already destroyed the engine, so nothing it owns still uses the folder.
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordsTimingPage10000Taps)->Unit(benchmark::kMicrosecond);

// Once per launch, the first read of the history loads its 10,000 rows from the file.
void BM_HistoryLoad10000Taps(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brakkon-bench-history-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    platform::SettingsStore store;
    store.open(folder);
    platform::RowLog& history = progress::timingHistory(store);
    const std::vector<int> grades(5, 3);
    const std::vector<float> scales(5, 1);
    for (int game = 0; game < 2000; ++game)
      progress::appendGame(history, 1 + game % 300,
                           std::vector<float>(5, 0.01f * static_cast<float>(game % 9)), grades, scales,
                           1700000000);
    store.save();
  }
  for (auto _ : state) {
    // A new store in each iteration makes the history load from the file again; a store kept
    // across iterations would already hold the rows.
    platform::SettingsStore store;
    store.open(folder);
    if (progress::timingHistory(store).size() != progress::kHistoryCapacity) state.SkipWithError("not full");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HistoryLoad10000Taps)->Unit(benchmark::kMicrosecond);

}  // namespace
