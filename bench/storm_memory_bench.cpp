// Memory over a long pointer storm, headless: ten fingers pressing, dragging and releasing on the
// controls of every screen and anywhere else for 100,000 frames, the console never asked for its
// events. The heap in use and the resident size after 10,000 frames and at the end (goal: flat
// after the first 10,000 frames; what may still grow is a bounded cache with its bound written
// beside it).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "app/console.h"
#include "platform/engine.h"
#include "platform/event_log.h"

namespace {

constexpr int kFrames = 100000;
constexpr int kSettled = 10000;

constexpr std::array kControls = {
    "gameStartHanteiPanel", "gameStartHanteiPanelsyokai", "yajirushiLeft",           "yajirushiRight",
    "bestScoreButton",      "bestScoreCloseButton",       "targetClickHanteiObject", "restartHanteiObject1",
    "restartHanteiObject2", "restartHanteiObject3",       "shareButtonObject",       "reviewYesButton",
    "reviewNoButton",       "tutorialYesButton",          "tutorialNoButton",
};

double heapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double residentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_PointerStormMemory(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brakkon-bench-storm-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  for (auto _ : state) {
    app::Options o;
    o.headless = true;
    o.dataDir = folder;
    app::Console console(o);
    console.app().engine().events().echo = nullptr;
    for (int n = 1; n <= 20; ++n) console.execute("store int StageAverageStar" + std::to_string(n) + " 3");
    console.execute("store int FastPlayFlag 0");
    console.execute("store save");
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto anywhere = [&] { return std::to_string(pick(-40, 1120)) + " " + std::to_string(pick(-40, 1960)); };
    std::map<int, bool> held;
    for (int frame = 1; frame <= kFrames; ++frame) {
      for (int k = pick(0, 3); k > 0; --k) {
        const int finger = pick(0, 9);
        const std::string which = " #" + std::to_string(finger);
        if (held.count(finger) && pick(0, 1) == 0) {
          console.execute("up" + which);
          held.erase(finger);
        } else if (held.count(finger)) {
          console.execute("move " + anywhere() + which);
        } else {
          const std::string target =
              pick(0, 9) < 6 ? kControls[static_cast<std::size_t>(pick(0, 14))] : anywhere();
          console.execute("down " + target + which);
          held[finger] = true;
        }
      }
      console.execute("frames 1");
      if (frame == kSettled) {
        state.counters["heap_10k_mb"] = heapMb();
        state.counters["rss_10k_mb"] = residentMb();
      }
    }
    state.counters["heap_100k_mb"] = heapMb();
    state.counters["rss_100k_mb"] = residentMb();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PointerStormMemory)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
