// The history of judged taps through the real program: kept with the records, exported as CSV,
// read by the console, surviving a kill between two games; and a stored offset of zero changing
// nothing at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/console_runner.h"

namespace {

namespace fs = std::filesystem;
using e2e::Console;

const std::string kGm = "GameManeger.GameScript.";

// Start, then one tap per value the countdown has reached or passed; the game is cleared after five.
std::vector<std::string> gameAt(std::initializer_list<float> ats) {
  std::vector<std::string> cmds{e2e::kUntilGameStarted, "tap gameStartHanteiPanel",
                                "until " + kGm + "gameReadyFlag == true max 200"};
  std::size_t k = 0;
  for (float at : ats) {
    char until[96];
    std::snprintf(until, sizeof until, "until %stotalTime <= %.4f max 900", kGm.c_str(),
                  static_cast<double>(at));
    cmds.insert(cmds.end(), {until, "tap targetObject",
                             ++k == 5 ? "until " + kGm + "gameClearFlag == true max 1200"
                                      : "until " + kGm + "rendaBoushi == 0 max 1200"});
  }
  return cmds;
}

std::string runExport(const fs::path& data, const fs::path& file, bool force, int& code) {
  const std::string cmd = std::string(BRAKKON_EXE) + " --data-dir '" + data.string() +
                          "' --export-history '" + file.string() + "'" + (force ? " --force" : "") + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::vector<std::vector<std::string>> readCsv(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The settings rows of a data folder, one "key|type|int|text" a line.
std::vector<std::string> settingsRows(const fs::path& data) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((data / "settings.db").c_str(), &db), SQLITE_OK);
  auto collect = [](void* out, int n, char** v, char**) {
    std::string row;
    for (int i = 0; i < n; ++i) row += std::string(i ? "|" : "") + (v[i] ? v[i] : "NULL");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    return 0;
  };
  // The count of saves the file keeps rises with every save, changed settings or not.
  sqlite3_exec(
      db, "SELECT * FROM settings WHERE key != 'TimingOffset' AND key != char(31) || 'saves' ORDER BY key",
      collect, &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

TEST(TimingE2E, AGamesAttemptsAreKeptWithItsRecordsAndRoundTripThroughTheCsv) {
  Console c("history-csv");
  e2e::Journey j;
  j.then({"store int FastPlayFlag 0", "store int SlectedStage 1", "store save"});
  j.then(gameAt({0.3f, 0.02f, 0.0f, -0.03f, -0.6f}));
  for (int k = 0; k < 5; ++k)
    j.read("score" + std::to_string(k), "get " + kGm + "kirokuScore[" + std::to_string(k) + "]");
  j.read("count", "get history.count");
  j.read("lastGrade", "get history.last.grade");
  j.read("games", "get history.stage.1.games");
  j.read("mean", "get history.stage.1.mean");
  j.read("fantastic", "get history.stage.1.share.fantastic");
  j.read("stripShown", "get timingStripObject.active");
  j.read("meanWords", "get Canvas/timingMeanText/English.text");
  // A lost game after two judged taps keeps those two.
  j.then({"relaunch"});
  j.then({e2e::kUntilGameStarted, "tap gameStartHanteiPanel",
          "until " + kGm + "gameReadyFlag == true max 200", "until " + kGm + "totalTime <= 0.01 max 900",
          "tap targetObject", "until " + kGm + "rendaBoushi == 0 max 1200",
          "until " + kGm + "totalTime <= 0.01 max 900", "tap targetObject",
          "until " + kGm + "gameClearFlag == true max 2000", "frames 10"});
  j.read("afterLoss", "get history.count");
  j.read("gamesAfterLoss", "get history.stage.1.games");
  j.read("lostMarks", "get timingMark3.active");
  j.read("unknown", "get history.stage.x.mean");
  auto r = c.play(j);
  ASSERT_EQ(r.exitCode, 1) << r.all();  // only the unknown path fails
  EXPECT_EQ(r["unknown"], "error: no such path history.stage.x.mean");
  EXPECT_EQ(r["count"], "5");
  EXPECT_EQ(r["lastGrade"], "tooLate");
  EXPECT_EQ(r["games"], "1");
  EXPECT_EQ(r["fantastic"], "0.200000003");
  EXPECT_EQ(r["stripShown"], "true");
  EXPECT_EQ(r["afterLoss"], "7");  // the second game's two judged taps, stored once
  EXPECT_EQ(r["gamesAfterLoss"], "1");
  EXPECT_EQ(r["lostMarks"], "false");
  double mean = 0;
  for (int k = 0; k < 5; ++k) mean += std::stod(r["score" + std::to_string(k)]);
  EXPECT_NEAR(std::stod(r["mean"]), mean / 5, 1e-6);
  EXPECT_NE(r["meanWords"].find("on average"), std::string::npos);

  const fs::path csv = c.folder() / "history.csv";
  int code = -1;
  EXPECT_EQ(runExport(c.folder() / "data", csv, false, code), "");
  ASSERT_EQ(code, 0);
  const auto rows = readCsv(csv);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"stage", "game", "attempt", "error", "grade", "time_scale", "date"}));
  for (int k = 0; k < 5; ++k) {
    const auto& row = rows[static_cast<std::size_t>(k) + 1];
    SCOPED_TRACE("attempt " + std::to_string(k + 1));
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[1], "1");
    EXPECT_EQ(row[2], std::to_string(k + 1));
    // The same float, bit for bit, as the game recorded.
    EXPECT_EQ(std::stof(row[3]), std::stof(r["score" + std::to_string(k)]));
    EXPECT_EQ(row[6].size(), 20u);
    EXPECT_EQ(row[6][10], 'T');
    EXPECT_EQ(row[6].back(), 'Z');
  }
  EXPECT_EQ(rows[5][4], "tooLate");
  EXPECT_EQ(rows[7][1], "2");

  // An existing file is refused and left as it was, unless forced.
  { std::ofstream(csv) << "mine\n"; }
  EXPECT_NE(runExport(c.folder() / "data", csv, false, code).find("exists"), std::string::npos);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(readCsv(csv).size(), 1u);
  runExport(c.folder() / "data", csv, true, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readCsv(csv).size(), 8u);
  EXPECT_FALSE(fs::exists(c.folder() / "history.csv.part"));
}

// With the offset at zero, stored or not, every answer of a whole game (texts, grades, records)
// and every stored setting is the same.
TEST(TimingE2E, AnOffsetOfZeroChangesNothing) {
  std::vector<std::string> answers[3];
  std::vector<std::string> stored[3];
  const char* setups[] = {"", "store float TimingOffset 0", "store float TimingOffset -0"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(setups[i]);
    Console c(std::string("zero-offset") + std::to_string(i));
    e2e::Journey j;
    j.then({"store int FastPlayFlag 0", "store save"});
    if (*setups[i]) j.then({setups[i], "store save"});
    j.then(gameAt({0.3f, 0.01f, -0.01f, 0.05f, -0.1f}));
    j.then({"get scoreTextObject.text", "get averageKirokuScoreObject.text", "get bestKirokuScoreObject.text",
            "get store.float.BestAverageScore1", "get store.float.BestHighScore1",
            "get store.int.StageAverageStar1", "get store.int.StageBestStar1",
            "get timingOffsetText.active"});
    for (int k = 0; k < 5; ++k) j.then({"get " + kGm + "kirokuScore[" + std::to_string(k) + "]"});
    auto r = c.play(j);
    ASSERT_EQ(r.exitCode, 0) << r.all();
    answers[i] = r.answers;
    if (*setups[i]) answers[i].erase(answers[i].begin() + 2, answers[i].begin() + 4);
    stored[i] = settingsRows(c.folder() / "data");
  }
  EXPECT_EQ(answers[1], answers[0]);
  EXPECT_EQ(answers[2], answers[0]);
  EXPECT_EQ(stored[1], stored[0]);
  EXPECT_EQ(stored[2], stored[0]);
  EXPECT_EQ(answers[0].back().rfind("ok ", 0), 0u);
}

// Killed in the middle of the second game: the first game's attempts and records are there.
TEST(TimingE2E, TheHistorySurvivesAKillBetweenTwoGames) {
  support::TempFolder work("history-kill");
  const fs::path script = work.path() / "script.txt";
  {
    std::ofstream out(script);
    out << "store int FastPlayFlag 0\nstore save\n";
    for (const auto& cmd : gameAt({0.02f, 0.02f, 0.02f, 0.02f, 0.02f})) out << cmd << "\n";
    out << "relaunch\n" << e2e::kUntilGameStarted << "\ntap gameStartHanteiPanel\n";
    out << "until " << kGm << "gameReadyFlag == true max 200\nuntil " << kGm << "totalTime <= 0.02 max 900\n";
    out << "tap targetObject\nget history.count\nframes 10000000\n";
  }
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[0]);
    ::execl(BRAKKON_EXE, BRAKKON_EXE, "--headless", "--data-dir", (work.path() / "data").c_str(), "--script",
            script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  FILE* out = ::fdopen(pipeFds[0], "r");
  std::string last;
  char line[512];
  // Until the second game's first tap has been judged: the answer to `get history.count`.
  while (std::fgets(line, sizeof line, out)) {
    last = line;
    if (last.rfind("ok 5", 0) == 0 && last.size() <= 5) break;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::fclose(out);
  ASSERT_EQ(last, "ok 5\n");

  const std::string cmd = std::string(BRAKKON_EXE) + " --headless --data-dir '" +
                          (work.path() / "data").string() +
                          "' 2>/dev/null <<'EOF'\nget history.count\nget history.stage.1.games\nget "
                          "store.float.BestAverageScore1\nEOF";
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<std::string> answers;
  while (p && std::fgets(line, sizeof line, p)) answers.emplace_back(line);
  if (p) pclose(p);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], "ok 5\n");
  EXPECT_EQ(answers[1], "ok 1\n");
  EXPECT_NE(answers[2], "ok ?\n");
}

}  // namespace
