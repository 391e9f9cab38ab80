/*
 * Drives a settings store against real SQLite files in a temporary folder and checks both what it
 * returns and what ends up on disk. Most tests set values, save, then open a second store on the
 * same folder, since unsaved changes are gone once a store is closed or destroyed. Helpers with
 * their own SQLite connection read or alter the file behind the store's back. One group of tests
 * starts from a damaged file. Another breaks saving through an object whose constructor causes a
 * fault and whose destructor lifts it, so the retry must come after that object's scope.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/compat.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;
using Value = std::variant<std::int32_t, float, std::string>;

const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

using filebytes::readBytes;
using filebytes::withSuffix;
using filebytes::writeBytes;

// Touches a settings file from outside the store, as an inspection tool or another program would.
// With keepWal the change stays in the -wal file, as after a crash before the first checkpoint.
void runSql(const fs::path& db, const std::string& sql, bool keepWal = false) {
  // The ASSERT macros only return from this function. A caller carries on after a failure here,
  // though the test is already marked as failed.
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  // Closing the last connection normally copies the log into the database and deletes it; this
  // flag stops that. The call takes variable arguments, so the null needs an explicit int* type to
  // be passed correctly.
  if (keepWal) sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
  char* error = nullptr;
  const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied before SQLite's buffer is freed, and the result is checked only after the
  // close, so failing SQL does not leave a connection open and holding locks.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(handle);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Each row as its columns joined by '|'.
std::vector<std::string> querySql(const fs::path& db, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* handle = nullptr;
  // EXPECT is used because ASSERT returns without a value and cannot compile in a function that
  // returns one.
  EXPECT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  // A lambda without captures converts to the plain function pointer SQLite wants, so the result
  // vector travels through the void pointer. SQL NULL arrives as a null pointer and is written as
  // NULL: the columns good, 1, 8 and NULL become "good|1|8|NULL". Returning nonzero would abort
  // the query.
  auto collect = [](void* out, int columns, char** values, char**) {
    std::string row;
    for (int i = 0; i < columns; ++i) row += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    return 0;
  };
  EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), collect, &rows, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
  sqlite3_close(handle);
  return rows;
}

// The type held by the variant picks the setter, so a table entry's literal decides the stored
// type: 3 is saved as an int, 9.99999f as a float.
void put(SettingsStore& store, const std::string& key, const Value& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) {
    store.setInt(key, *i);
  } else if (const auto* f = std::get_if<float>(&v)) {
    store.setFloat(key, *f);
  } else {
    store.setString(key, std::get<std::string>(v));
  }
}

// Reads key with the getter of def's type.
Value get(const SettingsStore& store, const std::string& key, const Value& def) {
  if (const auto* i = std::get_if<std::int32_t>(&def)) return store.getInt(key, *i);
  if (const auto* f = std::get_if<float>(&def)) return store.getFloat(key, *f);
  return store.getString(key, std::get<std::string>(def));
}

// Type plus exact contents, floats as bits, so equal descriptions mean bit-identical values.
std::string describe(const Value& v) {
  // The type prefix keeps the int 42 apart from the string '42'.
  if (const auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
  // Comparing bits tells -0.0f (0x80000000) from 0.0f (0x00000000), which == would treat as equal.
  // It also lets a NaN match itself, which == would not.
  if (const auto* f = std::get_if<float>(&v)) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", static_cast<unsigned>(compat::bit_cast<std::uint32_t>(*f)));
    return std::string("float 0x") + bits;
  }
  return "string '" + std::get<std::string>(v) + "'";
}

// Gives a test its own folder path and a log that collects lines from any store built with
// logger(). Stores made without it leave log_ untouched, so tests that count lines must pass it.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = root_ / "profile"; }

  SettingsStore::LogFn logger() {
    // The callback keeps a pointer to the fixture. That holds because the stores are locals of the
    // test body and are destroyed before the fixture.
    return [this](const std::string& line) { log_.push_back(line); };
  }
  fs::path dbPath() const { return folder_ / "settings.db"; }

  bool logHasLineWith(const std::string& a, const std::string& b = {}) const {
    return filebytes::anyLineHas(log_, a, b);
  }

  // Files moved aside as damaged whose name ends with suffix (empty: the database files themselves).
  std::vector<fs::path> movedAside(const std::string& suffix = "") const {
    return filebytes::movedAside(folder_, suffix);
  }

  support::TempFolder temp_{"settings-store"};
  // Initialised from temp_, so it must stay declared after it.
  fs::path root_ = temp_.path();
  fs::path folder_;  // not created: the store must make it
  std::vector<std::string> log_;
};

// --- values ---------------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, EveryValueRoundTripsExactlyThroughTheFile) {
  // The entries sit at the edges of each type. The string with a NUL inside is built with an
  // explicit length of 3, since a plain literal would stop after "a". The keys and values
  // containing SQL would damage the table if they were pasted into a statement instead of being
  // bound or escaped.
  const std::vector<std::pair<std::string, Value>> entries = {
      {"SlectedStage", 3},
      {"negative", -42},
      {"int_min", std::numeric_limits<std::int32_t>::min()},
      {"int_max", std::numeric_limits<std::int32_t>::max()},
      {"BestAverageScore7", 9.99999f},
      {"negative_zero", -0.0f},
      {"smallest_denormal", std::numeric_limits<float>::denorm_min()},
      {"largest_float", std::numeric_limits<float>::max()},
      {"infinity", -std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"empty", std::string()},
      {"japanese", std::string("ステージ選択：勇者の道")},
      {"embedded_nul", std::string("a\0b", 3)},
      {"long", std::string(100000, 'x')},
      {"x'); DROP TABLE settings; --", std::string("'; DELETE FROM settings; --")},
      {"quote\"d;key", std::string("it's \"quoted\"; still data")},
      {"プレイヤー名", std::string("勇者")},
  };
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(folder_));
    for (const auto& [key, value] : entries) put(store, key, value);
    // The keys are all different, so each entry counts as one pending change.
    EXPECT_EQ(store.pendingCount(), entries.size());
    ASSERT_TRUE(store.save());
    EXPECT_EQ(store.pendingCount(), 0u);
  }
  SettingsStore store;
  ASSERT_TRUE(store.open(folder_));
  std::vector<std::string> expectedKeys;
  for (const auto& [key, value] : entries) {
    EXPECT_EQ(describe(get(store, key, value)), describe(value)) << key;
    expectedKeys.push_back(key);
  }
  // Strings compare by unsigned bytes, so the Japanese key, with its leading byte of 0xE3, sorts
  // after the ASCII keys. keys() must return this same order, without the row that counts saves.
  std::sort(expectedKeys.begin(), expectedKeys.end());
  EXPECT_EQ(store.keys(), expectedKeys);
  // One row a setting, and the row in which the file counts its saves.
  EXPECT_EQ(querySql(dbPath(), "SELECT count(*) FROM settings"),
            std::vector<std::string>{std::to_string(entries.size() + 1)});
  // One save that wrote something gives a count of 1; opening the file again must not raise it.
  EXPECT_EQ(querySql(dbPath(), "SELECT int_value FROM settings WHERE key = char(31) || 'saves'"),
            std::vector<std::string>{"1"});
  // A build of SQLite without the log (the web page's) keeps the rollback journal.
  const char* journal = sqlite3_compileoption_used("OMIT_WAL") ? "delete" : "wal";
  // Write-ahead logging is recorded in the database file itself, so this separate connection
  // reports the mode the store chose.
  EXPECT_EQ(querySql(dbPath(), "PRAGMA journal_mode"), std::vector<std::string>{journal});
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeGivesTheDefault) {
  // None of the defaults equals a stored value, so a conversion cannot pass for a default. "whole"
  // holds 1.0f and must read as -77, not 1; "digits" holds "42" and must also read as -77, not 42.
  const Value intDefault = -77;
  const Value floatDefault = -7.5f;
  const Value stringDefault = std::string("fallback");
  const struct {
    const char* key;
    Value def;
  } cases[] = {
      {"count", floatDefault},  {"count", stringDefault},  {"ratio", intDefault},
      {"ratio", stringDefault}, {"whole", intDefault},     {"label", intDefault},
      {"label", floatDefault},  {"digits", intDefault},    {"digits", floatDefault},
      {"missing", intDefault},  {"missing", floatDefault}, {"missing", stringDefault},
  };
  // Run once on the values in memory before the save and once on a store that loaded them from the
  // file, because the two could treat types differently.
  auto expectDefaults = [&](const SettingsStore& store) {
    for (const auto& c : cases) EXPECT_EQ(describe(get(store, c.key, c.def)), describe(c.def)) << c.key;
    EXPECT_TRUE(store.hasKey("count"));
    EXPECT_FALSE(store.hasKey("missing"));
  };
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(folder_));
    store.setInt("count", 5);
    store.setFloat("ratio", 0.5f);
    store.setFloat("whole", 1.0f);
    store.setString("label", "text");
    store.setString("digits", "42");
    expectDefaults(store);
    ASSERT_TRUE(store.save());
  }
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(folder_));
  expectDefaults(reopened);
}

TEST_F(SettingsStoreTest, SettingAnotherTypeReplacesTheType) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(folder_));
    store.setInt("FastPlayFlag", 1);
    ASSERT_TRUE(store.save());
    store.setString("FastPlayFlag", "yes");
    // The int was already saved, so the new string under the same key is a single change, not a
    // delete plus an insert.
    EXPECT_EQ(store.pendingCount(), 1u);
    ASSERT_TRUE(store.save());
  }
  SettingsStore store;
  ASSERT_TRUE(store.open(folder_));
  // Getting the default shows that the old int did not survive beside the string.
  EXPECT_EQ(store.getInt("FastPlayFlag", -1), -1);
  EXPECT_EQ(store.getString("FastPlayFlag", ""), "yes");
}

TEST_F(SettingsStoreTest, TypeOfSaysWhatAKeyHoldsBeforeAndAfterTheFile) {
  using Type = SettingsStore::Type;
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(folder_));
    EXPECT_EQ(store.typeOf("VidraAdsCount"), Type::None);
    store.setInt("VidraAdsCount", 2);
    store.setFloat("BestAverageScore1", 0.25f);
    store.setString("Language", "ja");
    store.setInt("Gone", 1);
    // Set and deleted before any save, so the key must be absent after reopening, just like one
    // that was never set.
    store.deleteKey("Gone");
    store.setInt("Changed", 1);
    store.setString("Changed", "now a word");
    ASSERT_TRUE(store.save());
  }
  SettingsStore store;
  ASSERT_TRUE(store.open(folder_));
  const std::pair<const char*, Type> cases[] = {
      {"VidraAdsCount", Type::Int}, {"BestAverageScore1", Type::Float}, {"Language", Type::String},
      {"Gone", Type::None},         {"Changed", Type::String},          {"", Type::None}};
  for (const auto& [key, type] : cases) EXPECT_EQ(store.typeOf(key), type) << key;
}

// --- what reaches the disk ------------------------------------------------------------------------

TEST_F(SettingsStoreTest, UnsavedChangesNeverReachTheFile) {
  auto expectOnlySaved = [](const SettingsStore& store) {
    EXPECT_EQ(store.getInt("volume", 0), 1);
    EXPECT_EQ(store.getString("name", ""), "saved");
    EXPECT_FALSE(store.hasKey("added"));
  };
  SettingsStore store;
  ASSERT_TRUE(store.open(folder_));
  store.setInt("volume", 1);
  store.setString("name", "saved");
  ASSERT_TRUE(store.save());

  // One change of each kind, an overwrite, an addition and a delete, so that close() is seen to
  // drop all three.
  store.setInt("volume", 2);
  store.setInt("added", 3);
  store.deleteKey("name");
  store.close();
  ASSERT_TRUE(store.open(folder_));
  expectOnlySaved(store);

  // The destructor does not save either.
  {
    SettingsStore other;
    ASSERT_TRUE(other.open(folder_));
    other.setInt("volume", 9);
    other.setInt("added", 3);
  }
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(folder_));
  expectOnlySaved(reopened);
}

TEST_F(SettingsStoreTest, SaveWritesOnlyTheChangedKeys) {
  SettingsStore store;
  ASSERT_TRUE(store.open(folder_));
  store.setInt("untouched", 1);
  store.setInt("changed", 2);
  store.setFloat("zero", 0.0f);
  ASSERT_TRUE(store.save());

  store.setInt("untouched", 1);  // same value and type: not a change
  EXPECT_EQ(store.pendingCount(), 0u);
  store.setFloat("zero", -0.0f);  // equal to 0.0f as a number, yet a different value to keep
  store.setInt("changed", 3);
  store.setInt("changed", 4);
  // Two writes to "changed" count once, and the change of sign in "zero" makes the second.
  EXPECT_EQ(store.pendingCount(), 2u);

  // Edit the untouched row behind the store's back: a save that rewrote it would undo this.
  runSql(dbPath(), "UPDATE settings SET int_value = 100 WHERE key = 'untouched'");
  ASSERT_TRUE(store.save());
  // Reopening makes the checks below read the file and not the values this store held in memory,
  // where "untouched" was set to 1.
  store.close();
  ASSERT_TRUE(store.open(folder_));
  EXPECT_EQ(store.getInt("untouched", 0), 100);
  EXPECT_EQ(store.getInt("changed", 0), 4);
  EXPECT_EQ(compat::bit_cast<std::uint32_t>(store.getFloat("zero", 1.0f)),
            compat::bit_cast<std::uint32_t>(-0.0f));
}

TEST_F(SettingsStoreTest, DeletedKeysAreRemovedFromTheFile) {
  SettingsStore store;
  ASSERT_TRUE(store.open(folder_));
  store.setInt("isEndroll", 1);
  store.setInt("FastTutorialFlag", 1);
  ASSERT_TRUE(store.save());

  store.deleteKey("isEndroll");
  store.deleteKey("never_set");
  // This key never reached the file, yet its deletion still counts as pending below.
  store.setInt("short_lived", 5);
  store.deleteKey("short_lived");
  EXPECT_FALSE(store.hasKey("isEndroll"));
  EXPECT_EQ(store.getInt("isEndroll", -1), -1);
  EXPECT_EQ(store.pendingCount(), 2u);  // isEndroll and short_lived; never_set was nothing to delete
  ASSERT_TRUE(store.save());

  store.close();
  ASSERT_TRUE(store.open(folder_));
  EXPECT_EQ(store.keys(), std::vector<std::string>{"FastTutorialFlag"});
}

// --- damaged files --------------------------------------------------------------------------------

// Writes a real settings file through the store, with enough rows to span several pages.
void writeRealStore(const fs::path& db, int rows) {
  // The store picks the file name inside the folder, so db must be the path the store itself would
  // use. It is destroyed on return, which closes the database before a caller cuts or overwrites
  // the file. With 300 rows of 200 characters the text alone is 60,000 bytes, more than fourteen
  // pages of 4096.
  SettingsStore store;
  ASSERT_TRUE(store.open(db.parent_path()));
  for (int i = 0; i < rows; ++i)
    store.setString("StageNote" + std::to_string(i), std::string(200, 'a' + i % 26));
  ASSERT_TRUE(store.save());
}

// A named way to produce a damaged file. The name becomes part of the test's name, and one ending
// in "InWal" is skipped where SQLite has no write-ahead log. The maker is a plain function
// pointer, so its lambda cannot capture anything.
struct DamageCase {
  const char* name;
  void (*make)(const fs::path& db);
};

const DamageCase kDamageCases[] = {
    {"Garbage",
     [](const fs::path& db) { writeBytes(db, std::string(3000, 'Z') + " this is not a database"); }},
    {"ForeignDatabase",
     [](const fs::path& db) {
       // A healthy database that simply has no settings table, so an integrity check alone would
       // not reject it.
       runSql(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 10);");
     }},
    {"SettingsTableWithOtherColumns",
     [](const fs::path& db) {
       // Starting from a real store file leaves its other marks in place, so the wrong columns are
       // what must give it away.
       writeRealStore(db, 1);
       runSql(db,
              "DROP TABLE settings; CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT);"
              "INSERT INTO settings VALUES('volume', '3');");
     }},
    {"SettingsTableWithoutPrimaryKey",
     [](const fs::path& db) {
       // The column names are the expected ones; what is lacking is the uniqueness of key, which
       // only a look at the table's definition reveals.
       writeRealStore(db, 1);
       runSql(db,
              "DROP TABLE settings;"
              "CREATE TABLE settings(key TEXT, type INTEGER NOT NULL, int_value INTEGER, text_value TEXT);");
     }},
    {"NewerLayoutVersionInWal",
     [](const fs::path& db) {
       writeRealStore(db, 1);
       // The raised version exists only in the log, so looking at the main file's header alone
       // would miss it.
       runSql(db, "PRAGMA user_version = 2;", true);
       // Without a filled log this case would no longer test a change that lives there.
       ASSERT_GT(fs::file_size(withSuffix(db, "-wal")), 0u);
     }},
    {"Truncated",
     [](const fs::path& db) {
       writeRealStore(db, 300);
       // The header at the front survives, so the file still looks like a database until its
       // missing pages are needed.
       fs::resize_file(db, fs::file_size(db) / 2);
     }},
    {"CorruptPage",
     [](const fs::path& db) {
       writeRealStore(db, 300);
       std::string bytes = readBytes(db);
       ASSERT_GT(bytes.size(), 3 * 4096u);
       // Overwrites bytes 8192 to 12287, the third page when pages are 4096 bytes. The header and
       // the first page stay intact, so the damage shows only once that page is read or checked.
       std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xA5');
       writeBytes(db, bytes);
     }},
};

// GoogleTest finds this overload by the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsFresh) {
  // A build of SQLite without the log (the web page's) can have no damage in one.
  if (std::string_view(GetParam().name).ends_with("InWal") && sqlite3_compileoption_used("OMIT_WAL"))
    GTEST_SKIP() << "this SQLite keeps no write-ahead log";
  // The fixture leaves the folder uncreated for the store to make, but here the damage has to be
  // in place first.
  fs::create_directories(folder_);
  GetParam().make(dbPath());
  ASSERT_TRUE(fs::exists(dbPath()));
  const fs::path wal = withSuffix(dbPath(), "-wal");
  // Both files are read before the store opens them, so that the moved copies can be compared byte
  // for byte.
  const std::string original = readBytes(dbPath());
  const std::string originalWal = fs::exists(wal) ? readBytes(wal) : "";
  {
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_));
    EXPECT_TRUE(store.keys().empty());
    store.setInt("SlectedStage", 4);
    ASSERT_TRUE(store.save());
  }
  const auto moved = movedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0]), original);
  if (!originalWal.empty()) {
    EXPECT_EQ(readBytes(withSuffix(moved[0], "-wal")), originalWal);
  }
  // The space after the path keeps it from matching as the mere start of a longer name, such as
  // the one ending in "-wal". The same line must also say where the file went.
  EXPECT_TRUE(logHasLineWith(dbPath().string() + " ", moved[0].string())) << ::testing::PrintToString(log_);

  // The new file is healthy: it opens without complaint and holds what was saved.
  log_.clear();
  SettingsStore reopened(logger());
  ASSERT_TRUE(reopened.open(folder_));
  EXPECT_EQ(reopened.getInt("SlectedStage", 0), 4);
  // Still one file, so the second open did not take the fresh database for damage.
  EXPECT_EQ(movedAside().size(), 1u);
  EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new case in the table must follow both rules.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& suite) { return std::string(suite.param.name); });

TEST_F(SettingsStoreTest, MovingAsideAgainKeepsTheEarlierMovedFile) {
  fs::create_directories(folder_);
  for (const char* bytes : {"first damaged file", "second damaged file"}) {
    writeBytes(dbPath(), bytes);
    // The store is destroyed at the end of each round, so the second round replaces a file that
    // nobody holds open.
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_));
  }
  std::vector<std::string> contents;
  for (const auto& p : movedAside()) contents.push_back(readBytes(p));
  // Sorted so that the check does not depend on the order in which the moved files are listed.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(SettingsStoreTest, SideFilesTravelWithTheDamagedFile) {
  fs::create_directories(folder_);
  writeBytes(dbPath(), "garbage");
  writeBytes(withSuffix(dbPath(), "-wal"), "stale wal");
  writeBytes(withSuffix(dbPath(), "-shm"), "stale shm");
  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  // An empty suffix selects just the database files, so one entry is expected although three files
  // moved. The other two are looked up by adding their suffix to its new name, which keeps the
  // group together.
  const auto moved = movedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(withSuffix(moved[0], "-wal")), "stale wal");
  EXPECT_EQ(readBytes(withSuffix(moved[0], "-shm")), "stale shm");
  store.setInt("FastReviewFlag", 1);
  EXPECT_TRUE(store.save());
}

TEST_F(SettingsStoreTest, LeftOverJournalWithoutItsDatabaseIsMovedAside) {
  // SQLite would replay a stray WAL into a brand-new file, so it must not stay beside one.
  fs::create_directories(folder_);
  writeBytes(withSuffix(dbPath(), "-wal"), "stale wal");
  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  const auto moved = movedAside("-wal");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readBytes(moved[0]), "stale wal");
  EXPECT_FALSE(log_.empty());
}

TEST_F(SettingsStoreTest, UnusableRowsAreSkippedButStayInTheFile) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(folder_));
    store.setInt("good", 7);
    ASSERT_TRUE(store.save());
  }
  // The rows show the layout: type 1 keeps an int in int_value, type 2 keeps a float's bits there,
  // and type 3 keeps a string in text_value. Values lie just outside their ranges, such as
  // -2147483649, one below the smallest int, and 4294967296, one more than 32 bits can hold.
  // "int_missing" has '12' in the text column, which must not be used in place of the number.
  const struct {
    const char* key;
    const char* row;  // key, type, int_value, text_value
  } badRows[] = {
      {"unknown_tag", "'unknown_tag', 99, 1, NULL"},
      {"tag_not_a_number", "'tag_not_a_number', 'int', 1, NULL"},
      {"int_too_big", "'int_too_big', 1, 5000000000, NULL"},
      {"int_too_small", "'int_too_small', 1, -2147483649, NULL"},
      {"int_missing", "'int_missing', 1, NULL, '12'"},
      {"int_fraction", "'int_fraction', 1, 1.5, NULL"},
      {"float_bits_too_big", "'float_bits_too_big', 2, 4294967296, NULL"},
      {"float_bits_negative", "'float_bits_negative', 2, -1, NULL"},
      {"string_missing", "'string_missing', 3, NULL, NULL"},
      {"string_blob", "'string_blob', 3, NULL, x'00ff'"},
      {"blob_key", "CAST('blob_key' AS BLOB), 1, 5, NULL"},
  };
  for (const auto& bad : badRows)
    runSql(dbPath(), std::string("INSERT INTO settings VALUES(") + bad.row + ")");
  // Every row but the count of saves, which each save raises.
  const std::string dump =
      "SELECT key, type, quote(int_value), quote(text_value) FROM settings"
      " WHERE key IS NOT char(31) || 'saves' ORDER BY key";
  // quote() keeps the text '12', the number 12, NULL and a blob distinct, so a row rewritten with
  // another type would show up in the comparison.
  const auto before = querySql(dbPath(), dump);

  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  EXPECT_EQ(store.keys(), std::vector<std::string>{"good"});
  EXPECT_EQ(store.getInt("good", 0), 7);
  for (const auto& bad : badRows) EXPECT_TRUE(logHasLineWith(std::string("'") + bad.key + "'")) << bad.key;
  EXPECT_TRUE(movedAside().empty());

  store.setInt("good", 8);
  ASSERT_TRUE(store.save());
  store.close();
  auto after = querySql(dbPath(), dump);
  EXPECT_EQ(std::count(after.begin(), after.end(), "good|1|8|NULL"), 1);
  // Undoes the one expected change in the dump, so a single comparison proves that the remaining
  // rows are as they were before the save.
  std::replace(after.begin(), after.end(), std::string("good|1|8|NULL"), std::string("good|1|7|NULL"));
  EXPECT_EQ(after, before);
}

// --- failures -------------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, UnusableFolderKeepsSettingsInMemory) {
  writeBytes(root_ / "blocker", "a file where a folder should be");
  // Two ways to be refused: a parent that is a file, and a place in /proc where the kernel creates
  // no folders, even for root.
  for (const fs::path& folder : {root_ / "blocker" / "profile", fs::path("/proc/brakkon-settings-test")}) {
    SCOPED_TRACE(folder);
    log_.clear();
    SettingsStore store(logger());
    EXPECT_FALSE(store.open(folder));
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(log_.size(), 1u);
    store.setInt("VidraAdsCount", 5);
    store.setString("name", "勇者");
    EXPECT_EQ(store.getInt("VidraAdsCount", 0), 5);
    EXPECT_EQ(store.getString("name", ""), "勇者");
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    // Neither failed save may drop the changes, since a later one could still write them.
    EXPECT_EQ(store.pendingCount(), 2u);
    EXPECT_EQ(log_.size(), 3u);  // one line for the open, one per failed save
  }
}

TEST_F(SettingsStoreTest, SaveCreatesTheFileOnceTheFolderBecomesUsable) {
  const fs::path blocker = root_ / "blocker";
  // Changing folder_ makes dbPath() and the other helpers follow to the new place.
  folder_ = blocker / "profile";
  writeBytes(blocker, "a file where a folder should be");
  SettingsStore store(logger());
  EXPECT_FALSE(store.open(folder_));
  store.setInt("VidraAdsCount", 5);
  EXPECT_FALSE(store.save());

  fs::remove(blocker);
  // There is no second call to open(): save() itself has to create both missing folder levels,
  // open the database and then write the pending value.
  ASSERT_TRUE(store.save());
  EXPECT_TRUE(store.isOpen());
  EXPECT_EQ(store.pendingCount(), 0u);
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(folder_));
  EXPECT_EQ(reopened.getInt("VidraAdsCount", 0), 5);
}

// A page's files last only once the browser keeps them: a save the browser refuses counts as
// failed (the warning shows), and so does every save after it, even with nothing to write,
// until the browser keeps one again.
TEST_F(SettingsStoreTest, ASaveTheBrowserDoesNotKeepCountsAsFailed) {
  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  int asked = 0;
  bool keeps = false;
  // Stands in for the browser. It captures by reference, so the test can change the answer later
  // by setting keeps.
  store.makeLasting = [&] {
    ++asked;
    return keeps;
  };
  EXPECT_TRUE(store.save());  // nothing written, nothing to keep
  EXPECT_EQ(asked, 0);
  store.setInt("BestHighScore1", 9);
  EXPECT_FALSE(store.save());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(store.savesFailing());
  EXPECT_TRUE(logHasLineWith("does not keep"));
  EXPECT_FALSE(store.save());  // nothing new, but still not kept
  EXPECT_TRUE(store.savesFailing());
  EXPECT_EQ(store.getInt("BestHighScore1", 0), 9);
  keeps = true;
  store.setInt("BestHighScore1", 10);
  EXPECT_TRUE(store.save());
  // The refused write asked once, the empty save after it failed without asking, and this write
  // asked again, which makes 2. The failure in between therefore came from remembered state.
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(store.savesFailing());
  EXPECT_TRUE(store.save());
  EXPECT_EQ(asked, 2);  // only a save that wrote asks
}

// Faults that make a save fail even for root, each lasting as long as the object.
class FileSizeLimit {
 public:
  // The path is unused; it is there because the typed test constructs each fault from the folder.
  explicit FileSizeLimit(const fs::path&) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // writes then fail with EFBIG instead of killing us
    rlimit none = saved_;
    // Only the soft limit drops to zero. The hard limit stays, because an unprivileged process can
    // raise its soft limit again only up to that. The limit covers the whole process, so no other
    // file can grow either while this object lives.
    none.rlim_cur = 0;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the signal handling returns, so no write can meet the limit while
    // the signal would end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

class FolderReplacedByFile {
 public:
  explicit FolderReplacedByFile(const fs::path& folder)
      : folder_(folder), away_(withSuffix(folder, ".away")) {
    // The folder must move away first to free its name. Files the store already has open move
    // along with it, so a write through them could still succeed; the test nevertheless expects
    // save() to fail, as the path no longer leads to the database.
    fs::rename(folder_, away_);
    writeBytes(folder_, "a file where the folder was");
  }
  ~FolderReplacedByFile() {
    // The error_code overloads keep the destructor from throwing. The file has to go before the
    // rename, because a folder cannot be renamed onto a file.
    std::error_code ec;
    fs::remove(folder_, ec);
    fs::rename(away_, folder_, ec);
  }
  FolderReplacedByFile(const FolderReplacedByFile&) = delete;
  FolderReplacedByFile& operator=(const FolderReplacedByFile&) = delete;

 private:
  fs::path folder_;
  fs::path away_;
};

// An SQLite error in the middle of a save: the first row written goes through, the second is refused,
// so a save that is not one transaction would leave half of itself in the file.
class SecondWriteRefused {
 public:
  // For each kind of write, one trigger counts it afterwards and another refuses it beforehand
  // once the count is above zero. The first write sees 0 and raises it to 1; the second sees 1 and
  // is aborted. RAISE(ABORT) undoes only the refused statement, so rolling back the first write is
  // left to the store. The file name must match dbPath() in the fixture.
  explicit SecondWriteRefused(const fs::path& folder) : db_(folder / "settings.db") {
    std::string sql = "CREATE TABLE writes(n INTEGER);";
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
      sql += std::string("CREATE TRIGGER count_") + op + " AFTER " + op +
             " ON settings BEGIN INSERT INTO writes VALUES(1); END;";
      sql += std::string("CREATE TRIGGER refuse_") + op + " BEFORE " + op +
             " ON settings WHEN (SELECT count(*) FROM writes) > 0 BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    }
    runSql(db_, sql);
  }
  ~SecondWriteRefused() {
    std::string sql = "DROP TABLE writes;";
    for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
      sql += std::string("DROP TRIGGER count_") + op + "; DROP TRIGGER refuse_" + op + ";";
    }
    // This runs on its own connection while the store is still open. If the failed save had left
    // its transaction open, the lock would make these statements fail, and the test with them.
    runSql(db_, sql);
  }
  SecondWriteRefused(const SecondWriteRefused&) = delete;
  SecondWriteRefused& operator=(const SecondWriteRefused&) = delete;

 private:
  fs::path db_;
};

template <class Fault>
class SaveFaultTest : public SettingsStoreTest {};

// Gives the typed tests readable names instead of numbers. The last return catches whatever the
// comparisons above do not, so a fault added to the list needs its own comparison here.
struct FaultNames {
  template <class Fault>
  static std::string GetName(int) {
    if (std::is_same_v<Fault, FileSizeLimit>) return "FileSizeLimit";
    if (std::is_same_v<Fault, FolderReplacedByFile>) return "FolderReplacedByFile";
    return "SecondWriteRefused";
  }
};

using Faults = ::testing::Types<FileSizeLimit, FolderReplacedByFile, SecondWriteRefused>;
TYPED_TEST_SUITE(SaveFaultTest, Faults, FaultNames);

TYPED_TEST(SaveFaultTest, FailedSaveKeepsChangesAndTheRetryWritesThem) {
  // Members of the fixture need this-> because the base class depends on the type parameter.
  SettingsStore store(this->logger());
  ASSERT_TRUE(store.open(this->folder_));
  store.setInt("kept", 1);
  store.setInt("dropped", 2);
  ASSERT_TRUE(store.save());
  // One overwrite, two additions and one delete make the four pending changes, so the retry has to
  // repeat each kind.
  store.setInt("kept", 10);
  store.setFloat("BestHighScore7", 9.99999f);
  store.setString("name", "勇者");
  store.deleteKey("dropped");
  ASSERT_EQ(store.pendingCount(), 4u);

  const std::size_t linesBefore = this->log_.size();
  {
    // The fault lasts only for this block; the file must be reachable again before the checks on
    // disk and the retry.
    TypeParam fault(this->folder_);
    EXPECT_FALSE(store.save());
  }
  EXPECT_TRUE(this->logHasLineWith("failed", this->dbPath().string()))
      << ::testing::PrintToString(this->log_);
  EXPECT_GT(this->log_.size(), linesBefore);
  EXPECT_EQ(store.pendingCount(), 4u);
  EXPECT_EQ(store.getInt("kept", 0), 10);
  EXPECT_EQ(store.getFloat("BestHighScore7", 0), 9.99999f);
  EXPECT_FALSE(store.hasKey("dropped"));

  // The failed save left the file exactly as the last good save did.
  {
    // A second store sees only the file, while the first still holds the unsaved values. The old 1
    // and the key "dropped" show that no part of the failed save stayed behind.
    SettingsStore onDisk;
    ASSERT_TRUE(onDisk.open(this->folder_));
    EXPECT_EQ(onDisk.keys(), (std::vector<std::string>{"dropped", "kept"}));
    EXPECT_EQ(onDisk.getInt("kept", 0), 1);
  }

  // The same store retries without being reopened, so it must have recovered its connection as
  // well as kept its changes.
  ASSERT_TRUE(store.save());
  EXPECT_EQ(store.pendingCount(), 0u);
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(this->folder_));
  EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"BestHighScore7", "kept", "name"}));
  EXPECT_EQ(reopened.getInt("kept", 0), 10);
  EXPECT_EQ(compat::bit_cast<std::uint32_t>(reopened.getFloat("BestHighScore7", 0)),
            compat::bit_cast<std::uint32_t>(9.99999f));
  EXPECT_EQ(reopened.getString("name", ""), "勇者");
}

TEST_F(SettingsStoreTest, OpenThatCannotWriteLeavesNoHalfMadeFile) {
  SettingsStore store(logger());
  {
    // In force before the first open, so the database cannot be written at all.
    FileSizeLimit fault(folder_);
    EXPECT_FALSE(store.open(folder_));
  }
  EXPECT_FALSE(store.isOpen());
  store.setInt("SlectedStage", 2);
  // Creates the file that open() could not, in the same folder where the failed attempt took
  // place.
  ASSERT_TRUE(store.save());
  // An empty file left by the failed attempt would have been taken for damage and moved aside.
  EXPECT_TRUE(movedAside().empty());
  EXPECT_TRUE(movedAside("-journal").empty());
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(folder_));
  EXPECT_EQ(reopened.getInt("SlectedStage", 0), 2);
}

TEST_F(SettingsStoreTest, FileDeletedWhileOpenIsWrittenAgainInFull) {
  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  store.setInt("StageBestStar1", 3);
  store.setInt("StageBestStar2", 2);
  ASSERT_TRUE(store.save());
  // On POSIX systems a deleted file lives on for those who have it open. A save through the old
  // connection would appear to work and then be lost, so the store has to check the path.
  fs::remove(dbPath());
  for (const char* suffix : kSideSuffixes) fs::remove(withSuffix(dbPath(), suffix));

  // Only this key is pending, yet the reopened store must find all three, so the save has to write
  // the values already in memory as well.
  store.setInt("StageBestStar3", 1);
  ASSERT_TRUE(store.save());
  EXPECT_TRUE(logHasLineWith("removed or replaced", dbPath().string()));
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(folder_));
  EXPECT_EQ(reopened.getInt("StageBestStar1", 0), 3);
  EXPECT_EQ(reopened.getInt("StageBestStar2", 0), 2);
  EXPECT_EQ(reopened.getInt("StageBestStar3", 0), 1);
}

}  // namespace
