// The real program killed (SIGKILL) around saves: while it makes its very first start on an
// empty folder, and in the middle of a run of saves. After every kill the store opens without
// any alarm, holds every save that was acknowledged, and holds one whole save point: the keys of
// a save are never mixed with those of another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/running_program.h"
#include "platform/settings_store.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;

constexpr int kSavesPerRun = 300;

using Program = e2e::RunningProgram;

// Each save writes one number under three keys of three types, so a mixed save point shows.
fs::path writeSaveScript(const fs::path& folder) {
  const fs::path script = folder / "saves.txt";
  std::ofstream out(script);
  for (int i = 1; i <= kSavesPerRun; ++i) {
    out << "store int A " << i << "\nstore float B " << i << "\nstore string C " << i << "\nstore save\n";
  }
  return script;
}

struct Opened {
  std::vector<std::string> log;
  int a = 0;
  float b = 0;
  std::string c;
  bool opened = false;
};

Opened openStore(const fs::path& data) {
  Opened o;
  SettingsStore store([&](const std::string& line) { o.log.push_back(line); });
  o.opened = store.open(data);
  o.a = store.getInt("A", 0);
  o.b = store.getFloat("B", 0);
  o.c = store.getString("C", "0");
  return o;
}

bool anyFileMovedAside(const fs::path& data) {
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
  return false;
}

TEST(KillAroundSaves, NoKillLosesAnAcknowledgedSaveOrMixesTwoSavePoints) {
  support::TempFolder work;
  const fs::path script = writeSaveScript(work.path());
  std::mt19937 rng(14);
  int acknowledgedTotal = 0;
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const fs::path data = work.path() / ("data" + std::to_string(trial));
    const int killAfter = std::uniform_int_distribution<int>(0, 12)(rng);
    const int extraMicros = std::uniform_int_distribution<int>(0, 3000)(rng);
    int acknowledged = 0;
    {
      Program program(data, script);
      for (int line = 0; acknowledged < killAfter; ++line) {
        const std::string answer = program.answer();
        ASSERT_EQ(answer.rfind("ok", 0), 0u) << "line " << line << ": " << answer;
        if (line % 4 == 3) ++acknowledged;
      }
      // Somewhere in the next save, or between two.
      std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
      program.kill();
    }
    acknowledgedTotal += acknowledged;
    const Opened o = openStore(data);
    ASSERT_TRUE(o.opened) << ::testing::PrintToString(o.log);
    EXPECT_TRUE(o.log.empty()) << ::testing::PrintToString(o.log);
    EXPECT_FALSE(anyFileMovedAside(data));
    EXPECT_GE(o.a, acknowledged);
    EXPECT_LE(o.a, kSavesPerRun);
    EXPECT_EQ(o.b, static_cast<float>(o.a));
    EXPECT_EQ(o.c, std::to_string(o.a));
  }
  EXPECT_GT(acknowledgedTotal, 0);
}

TEST(KillAroundSaves, AKillDuringTheVeryFirstStartIsNotDamage) {
  support::TempFolder work;
  const fs::path script = work.path() / "first.txt";
  std::ofstream(script) << "store int A 1\nstore save\n";
  std::mt19937 rng(6);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const fs::path data = work.path() / ("first" + std::to_string(trial));
    // From before the store exists to after its first save.
    const int micros = std::uniform_int_distribution<int>(0, 60000)(rng);
    {
      Program program(data, script);
      std::this_thread::sleep_for(std::chrono::microseconds(micros));
      program.kill();
    }
    if (!fs::exists(data)) continue;  // killed before the folder was made
    const Opened o = openStore(data);
    ASSERT_TRUE(o.opened) << ::testing::PrintToString(o.log);
    EXPECT_TRUE(o.log.empty()) << ::testing::PrintToString(o.log);
    EXPECT_FALSE(anyFileMovedAside(data));
    EXPECT_TRUE(o.a == 0 || o.a == 1) << o.a;
  }
}

}  // namespace
