// Compare in one run: BM_Store608Reads / BM_Map608Reads (the store's reads against a bare hash map,
// target <= 2) and BM_StoreSave4Keys / BM_Fsync4KiB (a save against the one flush it cannot avoid),
// the latter also interleaved round by round in BM_StoreSaveAgainstFsync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;

// A folder under the system temp dir for one benchmark, removed afterwards.
class TempFolder {
 public:
  // mkdtemp rewrites the XXXXXX in pattern's own buffer, so pattern holds the real name
  // afterwards. If it fails, path_ stays empty.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "settings_store_bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  // An empty path_ means no folder was made, so there is nothing to remove. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would name the same folder, and whichever object died first would remove it under the
  // other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The game's 606 int keys, in the order the game reads them.
std::vector<std::string> gameIntKeys() {
  // These six and the two per stage below, 300 times, give 6 + 600 = 606 keys.
  std::vector<std::string> keys = {"SlectedStage", "FastPlayFlag",     "VidraAdsCount",
                                   "isEndroll",    "FastTutorialFlag", "FastReviewFlag"};
  for (int n = 1; n <= 300; ++n) {
    keys.push_back("StageAverageStar" + std::to_string(n));
    keys.push_back("StageBestStar" + std::to_string(n));
  }
  return keys;
}

// Added to the 606 int keys, these two make the 608 reads of both read benchmarks.
const std::vector<std::string> kFloatKeys = {"BestAverageScore7", "BestHighScore7"};

void BM_Store608Reads(benchmark::State& state) {
  const std::vector<std::string> intKeys = gameIntKeys();
  TempFolder folder;
  {
    // The writer lives in its own scope, so it is gone before the second store opens the same
    // folder.
    SettingsStore writer;
    if (!writer.open(folder.path())) return state.SkipWithError("cannot open the store");
    // Values cycle through 0 to 3; the key at index 6, StageAverageStar1, gets 6 % 4 = 2.
    for (std::size_t i = 0; i < intKeys.size(); ++i) writer.setInt(intKeys[i], static_cast<int>(i % 4));
    for (const auto& key : kFloatKeys) writer.setFloat(key, 9.99999f);
    if (!writer.save()) return state.SkipWithError("cannot save the store");
  }
  SettingsStore store;  // reads what open() loaded, as the game does
  if (!store.open(folder.path())) return state.SkipWithError("cannot reopen the store");
  for (auto _ : state) {
    std::int64_t ints = 0;
    float floats = 0;
    for (const auto& key : intKeys) ints += store.getInt(key, 0);
    for (const auto& key : kFloatKeys) floats += store.getFloat(key, 0.0f);
    // The sums are handed to DoNotOptimize so that the compiler can't drop the reads as unused.
    benchmark::DoNotOptimize(ints);
    benchmark::DoNotOptimize(floats);
  }
  // Counts single reads, 608 per iteration, so the rate compares directly with the map's.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(intKeys.size() + kFloatKeys.size()));
}
BENCHMARK(BM_Store608Reads);

// The baseline looks up the same key strings in the same order. The two float keys hold ints here
// too, so one loop serves all 608.
void BM_Map608Reads(benchmark::State& state) {
  std::vector<std::string> keys = gameIntKeys();
  keys.insert(keys.end(), kFloatKeys.begin(), kFloatKeys.end());
  std::unordered_map<std::string, int> map;
  for (std::size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], static_cast<int>(i % 4));
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const auto& key : keys) {
      // find leaves the map unchanged on a miss, where operator[] would insert; a miss adds 0,
      // like the default passed to the store's reads.
      const auto it = map.find(key);
      sum += it == map.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_Map608Reads);

void BM_StoreSave4Keys(benchmark::State& state) {
  // Declared before the store, so it is destroyed after it and the folder outlives the store.
  TempFolder folder;
  SettingsStore store;
  if (!store.open(folder.path())) return state.SkipWithError("cannot open the store");
  std::int32_t round = 0;
  for (auto _ : state) {
    ++round;  // new values every time, so each save has four real changes to write
    store.setInt("SlectedStage", round);
    store.setInt("VidraAdsCount", round + 1);
    store.setFloat("BestHighScore7", static_cast<float>(round) * 0.5f);
    store.setString("LastPlayed", std::to_string(round));
    if (!store.save()) return state.SkipWithError("save failed");
  }
}
// Wall time, because waiting for the disk uses hardly any CPU time.
BENCHMARK(BM_StoreSave4Keys)->UseRealTime();

void BM_Fsync4KiB(benchmark::State& state) {
  TempFolder folder;
  const fs::path file = folder.path() / "fsync.bin";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return state.SkipWithError("cannot create the file");
  std::array<char, 4096> block{};
  for (auto _ : state) {
    // Changes the block each round, so it always differs from the one written before, even when
    // the char wraps.
    ++block[0];
    // Writing at offset 0 each time keeps the file at 4096 bytes. A short write counts as a
    // failure.
    if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()) ||
        ::fsync(fd) != 0) {
      // Leaves the loop with break, not return, so that the descriptor is still closed.
      state.SkipWithError("write or fsync failed");
      break;
    }
  }
  ::close(fd);
}
BENCHMARK(BM_Fsync4KiB)->UseRealTime();

// The same save and the same flush, one after the other in each round, so that a busy disk
// slows both alike; the ratio of their sums over 300 rounds and the median of the rounds' ratios.
void BM_StoreSaveAgainstFsync(benchmark::State& state) {
  TempFolder folder;
  SettingsStore store;
  if (!store.open(folder.path())) return state.SkipWithError("cannot open the store");
  const fs::path file = folder.path() / "fsync.bin";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return state.SkipWithError("cannot create the file");
  std::array<char, 4096> block{};
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  double saves = 0, flushes = 0;
  std::int32_t round = 0;
  for (auto _ : state) {
    ++round;
    store.setInt("SlectedStage", round);
    store.setInt("VidraAdsCount", round + 1);
    store.setFloat("BestHighScore7", static_cast<float>(round) * 0.5f);
    store.setString("LastPlayed", std::to_string(round));
    // The clock starts after the four sets, so only save() is timed here, unlike in
    // BM_StoreSave4Keys, whose loop times the sets as well.
    const Clock::time_point a = Clock::now();
    const bool saved = store.save();
    // One reading ends the save and starts the flush, leaving no gap between the two spans.
    const Clock::time_point b = Clock::now();
    ++block[0];
    const bool flushed =
        ::pwrite(fd, block.data(), block.size(), 0) == static_cast<ssize_t>(block.size()) && ::fsync(fd) == 0;
    const Clock::time_point c = Clock::now();
    if (!saved || !flushed) {
      state.SkipWithError("save, write or fsync failed");
      break;
    }
    const double save = std::chrono::duration<double>(b - a).count();
    const double flush = std::chrono::duration<double>(c - b).count();
    saves += save;
    flushes += flush;
    ratios.push_back(save / flush);
  }
  ::close(fd);
  // Empty if the first round failed; going on would divide by zero and index an empty vector.
  if (ratios.empty()) return;
  // Puts only the middle element in its sorted place, which is all the median needs. With 300
  // ratios that is index 150, the upper of the two middle ones.
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["save_ms"] = 1e3 * saves / static_cast<double>(ratios.size());
  state.counters["fsync_ms"] = 1e3 * flushes / static_cast<double>(ratios.size());
  // Slow rounds weigh more in this ratio than in the median. Saves of 2, 2 and 12 ms against
  // flushes of 1, 1 and 10 give 16 / 12 = 1.33 here, but a median of 2.
  state.counters["save_per_fsync"] = saves / flushes;
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_StoreSaveAgainstFsync)->Iterations(300)->UseRealTime();

}  // namespace
