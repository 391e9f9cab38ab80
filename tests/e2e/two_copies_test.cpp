// Two copies of the real program on one data folder: the second shows what the first has saved,
// says in one line (and on screen) that it saves nothing, and never writes over the first; copies
// starting together move nothing aside; a first copy killed outright locks nobody out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/console_runner.h"
#include "e2e/running_program.h"
#include "platform/settings_store.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunningProgram;
using platform::SettingsStore;

// A file that cannot be opened gives an empty list, the same as an empty file, so a test that
// indexes the result has to check it for emptiness first.
std::vector<std::string> linesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Hands the path back so the call can sit inside the arguments of runToEnd. The stream closes as
// this returns, so the script is complete on disk before a program is started on it.
fs::path writeScript(const fs::path& file, const std::vector<std::string>& commands) {
  std::ofstream out(file);
  for (const auto& c : commands) out << c << "\n";
  return file;
}

// Runs a script to its end: the answers, one a line, and the exit code.
struct Finished {
  std::vector<std::string> answers;
  int exitCode = -1;
};
Finished runToEnd(const fs::path& data, const fs::path& script, const fs::path& errors) {
  RunningProgram program(data, script, errors);
  Finished f;
  // An empty answer is taken as the end of the output, and the answers are drained before the exit
  // code is waited for.
  for (std::string a = program.answer(); !a.empty(); a = program.answer()) f.answers.push_back(a);
  f.exitCode = program.wait();
  return f;
}

// Reads the record from disk through a store of the test's own, once the programs have ended. The
// fallback 9.99999 matches no value stored here, so a missing record fails the comparison.
float storedAverage(const fs::path& data) {
  SettingsStore store;
  EXPECT_TRUE(store.open(data));
  return store.getFloat("BestAverageScore1", 9.99999f);
}

TEST(TwoCopies, TheSecondShowsTheFirstsProgressSaysItSavesNothingAndNeverWritesOverIt) {
  support::TempFolder work;
  const fs::path data = work.path() / "data";
  RunningProgram first(data, {});
  ASSERT_EQ(first.ask("store float BestAverageScore1 0.008"), "ok");
  // Saved before the second copy starts, since that copy can only learn the value from the data
  // folder.
  ASSERT_EQ(first.ask("store save"), "ok");

  const fs::path errors = work.path() / "second-errors.txt";
  const Finished second = runToEnd(
      data,
      writeScript(work.path() / "second.txt",
                  {"get store.float.BestAverageScore1", e2e::kUntilGameStarted, "get otherCopyPanel.active",
                   "get saveWarningPanel.active", "store float BestAverageScore1 0.36667", "store save"}),
      errors);
  // One answer per command, so index 0 is the record, 2 and 3 are the two panels, and 5 is the
  // refused save.
  ASSERT_EQ(second.answers.size(), 6u) << ::testing::PrintToString(second.answers);
  EXPECT_EQ(second.answers[0], "ok 0.00800000038");
  EXPECT_EQ(second.answers[2], "ok true");
  EXPECT_EQ(second.answers[3], "ok false");
  // Searching backwards from position 0 can only match at the start, so this asks whether the
  // answer begins with "error:".
  EXPECT_EQ(second.answers[5].rfind("error:", 0), 0u) << second.answers[5];
  EXPECT_NE(second.exitCode, 0);
  const std::vector<std::string> said = linesOf(errors);
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said[0].find("another copy of the game is using " + data.string()), std::string::npos) << said[0];
  EXPECT_FALSE(filebytes::anyLineHas(said, "moved aside")) << ::testing::PrintToString(said);

  EXPECT_EQ(first.ask("get store.float.BestAverageScore1"), "ok 0.00800000038");
  // The first copy saves again, with another key changed, after the second tried to store 0.36667.
  // The 0.008 read at the end shows that neither save disturbed the record.
  ASSERT_EQ(first.ask("store int SlectedStage 2"), "ok");
  ASSERT_EQ(first.ask("store save"), "ok");
  first.ask("quit");
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(storedAverage(data), 0.008f);
}

TEST(TwoCopies, AFirstCopyKilledOutrightNeverLocksOutTheNextStart) {
  support::TempFolder work;
  const fs::path data = work.path() / "data";
  {
    // The inner block ends this program object before the next copy starts on the same folder.
    RunningProgram first(data, {});
    ASSERT_EQ(first.ask("store float BestAverageScore1 0.008"), "ok");
    ASSERT_EQ(first.ask("store save"), "ok");
    first.kill();
  }
  const fs::path errors = work.path() / "next-errors.txt";
  const Finished next = runToEnd(
      data, writeScript(work.path() / "next.txt", {"store float BestAverageScore1 0.005", "store save"}),
      errors);
  EXPECT_EQ(next.answers, (std::vector<std::string>{"ok", "ok"}));
  EXPECT_EQ(next.exitCode, 0);
  EXPECT_FALSE(filebytes::anyLineHas(linesOf(errors), "another copy"))
      << ::testing::PrintToString(linesOf(errors));
  EXPECT_EQ(storedAverage(data), 0.005f);
}

// Both start the game on a fresh folder at the same moment: one plays and saves, the other saves
// nothing, and neither takes the other's first file for a damaged one.
TEST(TwoCopies, CopiesStartingTogetherOnAFreshFolderMoveNothingAside) {
  support::TempFolder work;
  const fs::path script =
      writeScript(work.path() / "start.txt", {"frames 20", "store int A 1", "store save"});
  // How far the two starts overlap varies from run to run, so the race is tried ten times, each on
  // a folder of its own.
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const fs::path data = work.path() / ("data" + std::to_string(trial));
    Finished runs[2];
    // Each thread fills its own slot of runs and its own error file, and nothing is read until the
    // join.
    std::thread other([&] { runs[1] = runToEnd(data, script, work.path() / "errors1.txt"); });
    runs[0] = runToEnd(data, script, work.path() / "errors0.txt");
    other.join();
    int saved = 0;
    for (int i = 0; i < 2; ++i) {
      const auto said = linesOf(work.path() / ("errors" + std::to_string(i) + ".txt"));
      EXPECT_FALSE(filebytes::anyLineHas(said, "moved aside")) << ::testing::PrintToString(said);
      EXPECT_FALSE(filebytes::anyLineHas(said, "readonly")) << ::testing::PrintToString(said);
      ASSERT_EQ(runs[i].answers.size(), 3u)
          << ::testing::PrintToString(runs[i].answers) << runs[i].exitCode << ::testing::PrintToString(said);
      if (runs[i].answers[2] == "ok") ++saved;
    }
    // Not exactly one: if a copy finishes before the other opens the folder, both can save.
    EXPECT_GE(saved, 1);
    EXPECT_TRUE(filebytes::movedAside(data).empty());
    std::vector<std::string> log;
    SettingsStore store([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(store.open(data));
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    // Both copies store the same value, so 1 is expected whichever of them saved.
    EXPECT_EQ(store.getInt("A", 0), 1);
  }
}

}  // namespace
