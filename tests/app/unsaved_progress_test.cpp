// A settings file that cannot be read when the game starts: the player is told on screen, the
// demo says its records were not stored, and no record stored earlier is overwritten by a game
// played on defaults, neither when the file comes back during the session nor at the next launch.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "platform/input.h"
#include "platform/settings_store.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;

// Another program holding the settings file exclusively while this object lives.
class FileHeldElsewhere {
 public:
  explicit FileHeldElsewhere(const fs::path& folder) {
    EXPECT_EQ(sqlite3_open((folder / "settings.db").c_str(), &handle_), SQLITE_OK);
    run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TEMP TABLE t(x); COMMIT; BEGIN EXCLUSIVE;");
  }
  ~FileHeldElsewhere() { sqlite3_close(handle_); }
  FileHeldElsewhere(const FileHeldElsewhere&) = delete;
  FileHeldElsewhere& operator=(const FileHeldElsewhere&) = delete;

 private:
  void run(const char* sql) { EXPECT_EQ(sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr), SQLITE_OK); }
  sqlite3* handle_ = nullptr;
};

// Records no demo game can beat, with their stars.
void storeRecords(const fs::path& folder) {
  SettingsStore store;
  ASSERT_TRUE(store.open(folder));
  store.setInt("FastPlayFlag", 0);
  store.setInt("SlectedStage", 1);
  store.setFloat("BestAverageScore1", 0.0001f);
  store.setFloat("BestHighScore1", 0.0f);  // an exact hit: nothing beats it
  store.setInt("StageAverageStar1", 3);
  store.setInt("StageBestStar1", 3);
  ASSERT_TRUE(store.save());
}

void expectRecordsIntact(const fs::path& folder) {
  SettingsStore store;
  ASSERT_TRUE(store.open(folder));
  EXPECT_EQ(store.getFloat("BestAverageScore1", 0), 0.0001f);
  EXPECT_EQ(store.getFloat("BestHighScore1", -1), 0.0f);
  EXPECT_EQ(store.getInt("StageAverageStar1", 0), 3);
  EXPECT_EQ(store.getInt("StageBestStar1", 0), 3);
}

struct ProgramRun {
  std::string out;
  int exitCode = -1;
};

ProgramRun runProgram(const std::string& args, const fs::path& work,
                      const std::vector<std::string>& script = {}) {
  std::string cmd = std::string(BRAKKON_EXE) + " " + args;
  if (!script.empty()) {
    const fs::path file = work / "script.txt";
    std::ofstream out(file);
    for (const auto& line : script) out << line << "\n";
    cmd += " --script '" + file.string() + "'";
  }
  cmd += " 2>'" + (work / "stderr.txt").string() + "'";
  ProgramRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(UnsavedProgress, TheDemoAndTheScreenTellWhenProgressCannotBeSavedAndNoRecordIsLost) {
  enginetest::TempFolder work;
  const fs::path data = work.path() / "data";
  storeRecords(data);
  const std::string dataArg = "--data-dir '" + data.string() + "'";
  const std::vector<std::string> warning = {"until GameManeger.GameScript.finalStageNum == 300 max 300",
                                            "get saveWarningPanel.active"};
  // The first answer is the frame the game scene started on; the second the warning's state.
  auto warningShown = [](const std::string& out) { return out.substr(out.find('\n') + 1); };
  {
    FileHeldElsewhere held(data);
    const ProgramRun demo = runProgram("--demo " + dataArg, work.path());
    EXPECT_NE(demo.exitCode, 0) << demo.out;
    EXPECT_NE(demo.out.find("records NOT stored"), std::string::npos) << demo.out;
    EXPECT_EQ(demo.out.find("records stored"), std::string::npos) << demo.out;
    const ProgramRun screen = runProgram("--headless " + dataArg, work.path(), warning);
    EXPECT_EQ(screen.out.rfind("ok frame=", 0), 0u) << screen.out;
    EXPECT_EQ(warningShown(screen.out), "ok true\n");
  }
  const ProgramRun demo = runProgram("--demo " + dataArg, work.path());
  EXPECT_EQ(demo.exitCode, 0) << demo.out;
  EXPECT_NE(demo.out.find("records stored: average kept, best kept"), std::string::npos) << demo.out;
  const ProgramRun screen = runProgram("--headless " + dataArg, work.path(), warning);
  EXPECT_EQ(screen.out.rfind("ok frame=", 0), 0u) << screen.out;
  EXPECT_EQ(warningShown(screen.out), "ok false\n");
  expectRecordsIntact(data);
}

// Saved progress found lost when the store opens (here a file that is not a settings file at all,
// moved aside) is told on screen, and only in the session that found it.
TEST(UnsavedProgress, ProgressFoundLostIsToldOnScreen) {
  enginetest::TempFolder work;
  const fs::path data = work.path() / "data";
  fs::create_directories(data);
  std::ofstream(data / "settings.db") << "not a settings file";
  const std::string dataArg = "--data-dir '" + data.string() + "'";
  const std::vector<std::string> lines = {"until GameManeger.GameScript.finalStageNum == 300 max 300",
                                          "get progressLostPanel.active", "get saveWarningPanel.active"};
  const ProgramRun found = runProgram("--headless " + dataArg, work.path(), lines);
  EXPECT_EQ(found.out.substr(found.out.find('\n') + 1), "ok true\nok false\n");
  const ProgramRun next = runProgram("--headless " + dataArg, work.path(), lines);
  EXPECT_EQ(next.out.substr(next.out.find('\n') + 1), "ok false\nok false\n");
}

// Plays whole games on the small fixture scene with chosen timing errors.
struct Player {
  gametest::GameFixture& f;
  // beforeLast runs just before the last attempt is judged.
  game::GameScript& play(std::initializer_list<float> errors, const std::function<void()>& beforeLast = {}) {
    game::GameScript& g = f.controller();
    f.engine->input().push({platform::PointerEvent::Kind::Down, {540, 960}});
    f.frames(1);
    f.engine->input().push({platform::PointerEvent::Kind::Up, {540, 960}});
    f.frames(152);
    std::size_t judged = 0;
    for (float t : errors) {
      if (++judged == errors.size() && beforeLast) beforeLast();
      g.totalTime = t;
      g.atackEnemy();
      for (int i = 0; i < 2000 && g.rendaBoushi == 1 && !g.gameClearFlag; ++i) f.frames(1);
    }
    return g;
  }
};

TEST(UnsavedProgress, AFileThatComesBackDuringTheSessionKeepsItsRecordsAndLaterGamesCompareWithThem) {
  gametest::GameFixture f("unsaved-progress");
  storeRecords(f.folder);
  Player p{f};
  {
    FileHeldElsewhere held(f.folder);
    game::GameScript& g = f.launch();
    EXPECT_FLOAT_EQ(g.BestAverageScore, 9.99999f);  // nothing could be read: the defaults
    p.play({0.2333f, 0.2333f, -0.2333f, 0.2333f, 0.2333f});
    ASSERT_TRUE(g.gameClearFlag);
    EXPECT_TRUE(f.store().savesFailing());
  }
  // The next scene reads the file again, so the game shows and compares with the real records.
  f.controller().gameReset();
  f.frames(2);
  game::GameScript& again = f.controller();
  EXPECT_FLOAT_EQ(again.BestAverageScore, 0.0001f);
  EXPECT_FLOAT_EQ(again.BestHighScore, 0.0f);
  p.play({0.05f, 0.05f, 0.05f, 0.05f, 0.05f});
  ASSERT_TRUE(again.gameClearFlag);
  EXPECT_FALSE(f.store().savesFailing());
  EXPECT_FALSE(again.newRecordObjectResulAverage->activeSelf());
  f.engine.reset();
  expectRecordsIntact(f.folder);
}

// The file is locked at launch and comes free before the game ends: the game judges the result
// against the records the file holds, keeps a better one (and says so), and neither keeps nor
// celebrates a worse one.
TEST(UnsavedProgress, ARecordMadeAfterALockedFileComesFreeIsJudgedAgainstTheStoredOne) {
  const struct {
    const char* name;
    float stored;  // the stored average record
    float error;   // every attempt's timing error
    bool better;
  } cases[] = {
      {"better than the stored record", 0.1f, 0.008f, true},
      {"worse than the stored record", 0.1f, 0.2f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gametest::GameFixture f("locked-then-free");
    {
      SettingsStore store;
      ASSERT_TRUE(store.open(f.folder));
      store.setInt("FastPlayFlag", 0);
      store.setFloat("BestAverageScore1", c.stored);
      store.setFloat("BestHighScore1", c.stored);
      ASSERT_TRUE(store.save());
    }
    Player p{f};
    auto held = std::make_unique<FileHeldElsewhere>(f.folder);
    game::GameScript& g = f.launch();
    EXPECT_FLOAT_EQ(g.BestAverageScore, 9.99999f);
    p.play({c.error, c.error, c.error, c.error, c.error}, [&] { held.reset(); });
    ASSERT_TRUE(g.gameClearFlag);
    EXPECT_FALSE(f.store().savesFailing());
    EXPECT_EQ(g.newRecordObjectResulAverage->activeSelf(), c.better);
    EXPECT_EQ(g.newRecordObjectResultBest->activeSelf(), c.better);
    f.engine.reset();
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(f.folder));
    EXPECT_FLOAT_EQ(reopened.getFloat("BestAverageScore1", 0), c.better ? c.error : c.stored);
    EXPECT_FLOAT_EQ(reopened.getFloat("BestHighScore1", 0), c.better ? c.error : c.stored);
  }
}

// Still locked when the game ends: the result cannot be judged against the stored records, so no
// record is celebrated that may not be kept.
TEST(UnsavedProgress, NoNewRecordIsShownWhileTheStoredRecordsAreUnknown) {
  gametest::GameFixture f("still-locked");
  storeRecords(f.folder);
  Player p{f};
  FileHeldElsewhere held(f.folder);
  game::GameScript& g = f.launch();
  p.play({0.2f, 0.2f, 0.2f, 0.2f, 0.2f});
  ASSERT_TRUE(g.gameClearFlag);
  EXPECT_TRUE(f.store().savesFailing());
  EXPECT_FALSE(g.newRecordObjectResulAverage->activeSelf());
  EXPECT_FALSE(g.newRecordObjectResultBest->activeSelf());
}

}  // namespace
