// The row log in the settings file: saved with the settings in one transaction, trimmed to its
// newest rows, and started afresh (never at the settings' cost) when its table is damaged.
#include "platform/row_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::RowLog;
using platform::SettingsStore;

const std::vector<RowLog::Column> kColumns = {{"n", RowLog::Kind::Integer}, {"x", RowLog::Kind::Real}};

RowLog& logOf(SettingsStore& store, std::size_t capacity = 100) {
  return store.rowLog("samples", kColumns, capacity);
}

// The first column of the first row; "error: ..." when the statement fails.
std::string sqlText(const fs::path& db, const std::string& sql) {
  sqlite3* handle = nullptr;
  EXPECT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  std::string answer;
  auto first = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
    return 0;
  };
  if (sqlite3_exec(handle, sql.c_str(), first, &answer, nullptr) != SQLITE_OK)
    answer = std::string("error: ") + sqlite3_errmsg(handle);
  sqlite3_close(handle);
  return answer;
}

struct Store {
  std::vector<std::string> log;
  SettingsStore store{[this](const std::string& line) { log.push_back(line); }};
};

TEST(RowLog, RowsReachTheFileWithTheSettingsAndReadBackBitForBit) {
  support::TempFolder dir;
  const float third = 1.0f / 3;
  {
    Store s;
    ASSERT_TRUE(s.store.open(dir.path()));
    RowLog& log = logOf(s.store);
    log.append({7, third});
    log.append({-2, -0.125});
    s.store.setInt("Level", 4);
    EXPECT_EQ(log.pendingCount(), 2u);
    ASSERT_TRUE(s.store.save());
    EXPECT_EQ(log.pendingCount(), 0u);
    // A save with only rows pending still writes them.
    log.append({9, 0.5});
    ASSERT_TRUE(s.store.save());
  }
  Store s;
  ASSERT_TRUE(s.store.open(dir.path()));
  EXPECT_EQ(s.store.getInt("Level", 0), 4);
  const RowLog& log = logOf(s.store);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log.rows()[0], (RowLog::Row{7, static_cast<double>(third)}));
  EXPECT_EQ(log.rows()[1], (RowLog::Row{-2, -0.125}));
  EXPECT_EQ(log.rows()[2][0], 9);
  EXPECT_TRUE(s.log.empty()) << s.log.front();
}

TEST(RowLog, KeepsOnlyTheNewestRowsInMemoryAndInTheFile) {
  support::TempFolder dir;
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    RowLog& log = logOf(store, 3);
    for (int i = 1; i <= 2; ++i) log.append({static_cast<double>(i), 0});
    ASSERT_TRUE(store.save());
    for (int i = 3; i <= 5; ++i) log.append({static_cast<double>(i), 0});
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.rows().front()[0], 3);
    ASSERT_TRUE(store.save());
  }
  EXPECT_EQ(sqlText(dir.path() / "settings.db", "SELECT group_concat(n) FROM samples"), "3,4,5");
  SettingsStore store;
  ASSERT_TRUE(store.open(dir.path()));
  ASSERT_EQ(logOf(store, 3).size(), 3u);
  EXPECT_EQ(logOf(store, 3).rows().back()[0], 5);
}

TEST(RowLog, UnsavedRowsAreLostWithTheUnsavedSettingsAndNothingElse) {
  support::TempFolder dir;
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    logOf(store).append({1, 1});
    store.setInt("Kept", 1);
    ASSERT_TRUE(store.save());
    logOf(store).append({2, 2});
    store.setInt("Kept", 2);
    // Closed without a save, as a crash between two games would.
  }
  SettingsStore store;
  ASSERT_TRUE(store.open(dir.path()));
  EXPECT_EQ(store.getInt("Kept", 0), 1);
  ASSERT_EQ(logOf(store).size(), 1u);
  EXPECT_EQ(logOf(store).rows()[0][0], 1);
}

// Every way the table can be wrong: it is dropped and started afresh with a line in the log, the
// settings beside it stay, nothing is moved aside, and the next open finds a healthy file.
TEST(RowLog, ADamagedTableStartsAfreshAndNeverCostsTheSettings) {
  struct Case {
    const char* name;
    std::string sql;   // run on the saved file, or empty
    bool damagePages;  // overwrite the table's root page
    const char* says;
  };
  const Case cases[] = {
      {"another layout", "DROP TABLE samples; CREATE TABLE samples(id INTEGER PRIMARY KEY, n TEXT)", false,
       "layout"},
      {"a value that is no number", "UPDATE samples SET x = 'late' WHERE n = 3", false, "not a number"},
      {"damaged pages", "", true, "integrity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempFolder dir;
    const fs::path file = dir.path() / "settings.db";
    {
      SettingsStore store;
      ASSERT_TRUE(store.open(dir.path()));
      store.setFloat("BestScore", 0.25f);
      // Enough rows for the table to need pages of its own, apart from the settings'.
      for (int i = 0; i < 2000; ++i) logOf(store, 5000).append({static_cast<double>(i), i * 0.5});
      ASSERT_TRUE(store.save());
    }
    if (!c.sql.empty()) {
      sqlite3* handle = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(handle, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(handle);
    }
    if (c.damagePages) {
      const int root = std::stoi(sqlText(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'samples'"));
      const int pageSize = std::stoi(sqlText(file, "PRAGMA page_size"));
      std::string bytes = filebytes::readBytes(file);
      for (int i = 0; i < 64; ++i) bytes[static_cast<std::size_t>((root - 1) * pageSize + i)] = '\xA5';
      filebytes::writeBytes(file, bytes);
      ASSERT_NE(sqlText(file, "PRAGMA quick_check"), "ok");
    }
    {
      Store s;
      ASSERT_TRUE(s.store.open(dir.path()));
      EXPECT_EQ(s.store.getFloat("BestScore", 0), 0.25f);
      RowLog& log = logOf(s.store, 5000);
      EXPECT_EQ(log.size(), 0u);
      EXPECT_TRUE(filebytes::anyLineHas(s.log, "samples", c.says)) << ::testing::PrintToString(s.log);
      EXPECT_TRUE(filebytes::movedAside(dir.path()).empty());
      log.append({1, 1});
      ASSERT_TRUE(s.store.save());
    }
    EXPECT_EQ(sqlText(file, "PRAGMA quick_check"), "ok");
    Store s;
    ASSERT_TRUE(s.store.open(dir.path()));
    EXPECT_EQ(logOf(s.store, 5000).size(), 1u);
    EXPECT_EQ(s.store.getFloat("BestScore", 0), 0.25f);
    EXPECT_TRUE(s.log.empty()) << ::testing::PrintToString(s.log);
  }
}

}  // namespace
