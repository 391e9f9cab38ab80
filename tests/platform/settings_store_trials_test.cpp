// The settings store against the faults of a real disk: a file that cannot be read at launch,
// damaged header bytes, a broken write-ahead log, leftover side files, a first start cut off,
// and paths that are not regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "support/engine_fixture.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using enginetest::TempFolder;
using platform::SettingsStore;

using filebytes::readBytes;
using filebytes::withSuffix;
using filebytes::writeBytes;

// A connection from outside the store, as another program would hold one.
class OtherConnection {
 public:
  explicit OtherConnection(const fs::path& db) { EXPECT_EQ(sqlite3_open(db.c_str(), &handle_), SQLITE_OK); }
  ~OtherConnection() { sqlite3_close(handle_); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;
  void run(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
  }
  // Changes go to the log only; closing leaves the log (and its index) beside the file.
  void keepLogOnClose() {
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
  }

 private:
  sqlite3* handle_ = nullptr;
};

class StoreTrial : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.path() / "profile";
    fs::create_directories(folder_);
  }
  fs::path db() const { return folder_ / "settings.db"; }
  SettingsStore::LogFn logger() {
    return [this](const std::string& line) { log_.push_back(line); };
  }
  bool logHas(const std::string& a, const std::string& b = {}) const {
    return filebytes::anyLineHas(log_, a, b);
  }
  std::vector<fs::path> movedAside(const std::string& suffix = "") const {
    return filebytes::movedAside(folder_, suffix);
  }
  // The records of a player who has cleared stage 1 very well.
  void writeRecords() {
    SettingsStore store;
    ASSERT_TRUE(store.open(folder_));
    store.setFloat("BestAverageScore1", 0.01f);
    store.setFloat("BestHighScore1", 0.001f);
    store.setInt("StageBestStar1", 3);
    ASSERT_TRUE(store.save());
  }

  TempFolder temp_;
  fs::path folder_;
  std::vector<std::string> log_;
};

// --- a file that cannot be read at launch ----------------------------------------------------------

// Keeps the file from being read while it lasts: another program holds it exclusively.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const fs::path& folder) : other_(folder / "settings.db") {
    other_.run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TEMP TABLE t(x); COMMIT;");
    other_.run("BEGIN EXCLUSIVE");
  }

 private:
  OtherConnection other_;
};

// The folder cannot change while it lasts (nothing can be created in it, not even by root).
class ImmutableFolder {
 public:
  explicit ImmutableFolder(const fs::path& folder) : folder_(folder) { set(true); }
  ~ImmutableFolder() { set(false); }
  static bool supported(const fs::path& where) {
    ImmutableFolder probe(where, 0);
    return probe.set(true) && probe.set(false);
  }

 private:
  ImmutableFolder(const fs::path& folder, int) : folder_(folder) {}
  bool set(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }
  fs::path folder_;
};

TEST_F(StoreTrial, ChangesMadeWhileTheFileIsLockedNeverOverwriteStoredValues) {
  this->writeRecords();
  SettingsStore store(this->logger());
  {
    ExclusiveLock fault(this->folder_);
    EXPECT_FALSE(store.open(this->folder_));
    EXPECT_TRUE(store.savesFailing());
    EXPECT_FALSE(store.knowsStoredValues());
    EXPECT_FALSE(store.keepsChanges());
    // A game cleared on defaults: worse than the stored records, and a key the file lacks.
    store.setFloat("BestAverageScore1", 0.2333f);
    store.setFloat("BestHighScore1", 0.2333f);
    store.setInt("StageBestStar1", 2);
    store.setInt("StageBestStar2", 1);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.savesFailing());
  }
  ASSERT_TRUE(store.save());
  EXPECT_FALSE(store.savesFailing());
  EXPECT_TRUE(this->logHas("dropped", "stand")) << ::testing::PrintToString(this->log_);
  // What memory answers now is what the file holds.
  EXPECT_EQ(store.getFloat("BestAverageScore1", 0), 0.01f);
  EXPECT_EQ(store.getInt("StageBestStar1", 0), 3);

  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(this->folder_));
  EXPECT_EQ(reopened.getFloat("BestAverageScore1", 0), 0.01f);
  EXPECT_EQ(reopened.getFloat("BestHighScore1", 0), 0.001f);
  EXPECT_EQ(reopened.getInt("StageBestStar1", 0), 3);
  EXPECT_EQ(reopened.getInt("StageBestStar2", 0), 1);
  EXPECT_TRUE(this->movedAside().empty());
}

TEST_F(StoreTrial, ReconnectReadsTheFileOnceItCanAndLaterChangesAreSavedNormally) {
  writeRecords();
  SettingsStore store(logger());
  {
    ExclusiveLock lock(folder_);
    EXPECT_FALSE(store.open(folder_));
    store.setFloat("BestAverageScore1", 0.5f);
    EXPECT_FALSE(store.reconnect());
  }
  ASSERT_TRUE(store.reconnect());
  EXPECT_EQ(store.getFloat("BestAverageScore1", 0), 0.01f);
  EXPECT_EQ(store.pendingCount(), 0u);
  EXPECT_TRUE(store.savesFailing() == false);
  // Once read, a change is a real change: a better record replaces the stored one.
  store.setFloat("BestAverageScore1", 0.005f);
  ASSERT_TRUE(store.save());
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(folder_));
  EXPECT_EQ(reopened.getFloat("BestAverageScore1", 0), 0.005f);
}

TEST_F(StoreTrial, ALastSaveThatFailedIsReportedUntilOneSucceeds) {
  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  EXPECT_FALSE(store.savesFailing());
  store.setInt("SlectedStage", 2);
  {
    ExclusiveLock lock(folder_);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.savesFailing());
  }
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(store.savesFailing());
}

// --- damaged header bytes ------------------------------------------------------------------------

// Every byte of the header, set to values SQLite reads in different ways: whatever the value, the
// store ends up usable (it saves), and either still holds the stored value or kept the damaged file.
TEST_F(StoreTrial, NoHeaderByteLeavesTheStoreUnusable) {
  writeRecords();
  const std::string healthy = readBytes(db());
  for (std::size_t offset = 0; offset < 100; ++offset) {
    for (const unsigned char value : {0x00, 0x03, 0x09, 0xFF}) {
      if (static_cast<unsigned char>(healthy[offset]) == value) continue;
      SCOPED_TRACE("byte " + std::to_string(offset) + " = " + std::to_string(value));
      fs::remove_all(folder_);
      fs::create_directories(folder_);
      std::string bytes = healthy;
      bytes[offset] = static_cast<char>(value);
      writeBytes(db(), bytes);
      log_.clear();
      {
        SettingsStore store(logger());
        ASSERT_TRUE(store.open(folder_)) << ::testing::PrintToString(log_);
        store.setInt("probe", 1);
        ASSERT_TRUE(store.save()) << ::testing::PrintToString(log_);
        const auto moved = movedAside();
        if (store.getInt("StageBestStar1", 0) != 3) {
          ASSERT_EQ(moved.size(), 1u);
          EXPECT_EQ(readBytes(moved[0]), bytes);
        }
      }
      SettingsStore reopened;
      ASSERT_TRUE(reopened.open(folder_));
      EXPECT_EQ(reopened.getInt("probe", 0), 1);
    }
  }
}

TEST_F(StoreTrial, HeaderFieldsSQLiteWouldToleratePoorlyMarkTheFileDamaged) {
  writeRecords();
  const std::string healthy = readBytes(db());
  // Write and read versions (a read-only open), the schema format (every statement fails), the
  // text encoding (strings read as another encoding).
  const struct {
    std::size_t offset;
    unsigned char value;
  } cases[] = {{18, 3}, {19, 3}, {18, 0}, {47, 9}, {47, 5}, {59, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.offset) + " = " + std::to_string(c.value));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::string bytes = healthy;
    bytes[c.offset] = static_cast<char>(c.value);
    writeBytes(db(), bytes);
    log_.clear();
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_));
    ASSERT_EQ(movedAside().size(), 1u);
    EXPECT_EQ(readBytes(movedAside()[0]), bytes);
    EXPECT_TRUE(logHas("damaged database header", "moved aside")) << ::testing::PrintToString(log_);
    store.setInt("probe", 1);
    EXPECT_TRUE(store.save());
  }
}

// --- the write-ahead log -------------------------------------------------------------------------

TEST_F(StoreTrial, EverySaveReachesTheFileItselfNotOnlyTheLog) {
  SettingsStore store;
  ASSERT_TRUE(store.open(folder_));
  for (int i = 1; i <= 3; ++i) {
    store.setInt("StageBestStar" + std::to_string(i), i);
    ASSERT_TRUE(store.save());
    // A copy of the file alone, without its log, already holds the save.
    const fs::path copy = temp_.path() / ("copy" + std::to_string(i));
    fs::create_directories(copy);
    fs::copy_file(db(), copy / "settings.db");
    SettingsStore fromFile;
    ASSERT_TRUE(fromFile.open(copy));
    EXPECT_EQ(fromFile.getInt("StageBestStar" + std::to_string(i), 0), i);
  }
}

// While another program reads an older view of the file, a save cannot be copied into it: it
// stays in the log (flushed there) and reaches the file with the first save after the reader
// has gone.
TEST_F(StoreTrial, ASaveWhileAnotherProgramReadsReachesTheFileWithTheNextSave) {
  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  store.setInt("StageBestStar1", 1);
  ASSERT_TRUE(store.save());
  auto fileAlone = [&](const std::string& name) {
    const fs::path copy = temp_.path() / name;
    fs::create_directories(copy);
    fs::copy_file(db(), copy / "settings.db");
    auto fromFile = std::make_unique<SettingsStore>();
    EXPECT_TRUE(fromFile->open(copy));
    return fromFile;
  };
  {
    OtherConnection reader(db());
    reader.run("BEGIN; SELECT count(*) FROM settings;");
    store.setInt("StageBestStar2", 2);
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(logHas("stay in the write-ahead log", "another reader")) << ::testing::PrintToString(log_);
    EXPECT_EQ(fileAlone("while-read")->getInt("StageBestStar2", 0), 0);
    SettingsStore again;
    ASSERT_TRUE(again.open(folder_));  // the file with its log holds it
    EXPECT_EQ(again.getInt("StageBestStar2", 0), 2);
    reader.run("COMMIT");
  }
  store.setInt("StageBestStar3", 3);
  ASSERT_TRUE(store.save());
  const auto after = fileAlone("after-read");
  EXPECT_EQ(after->getInt("StageBestStar2", 0), 2);
  EXPECT_EQ(after->getInt("StageBestStar3", 0), 3);
}

// Saves written by another connection that stay in the log, as after a kill before a checkpoint.
std::string logWithSaves(const fs::path& db, int saves) {
  OtherConnection other(db);
  other.keepLogOnClose();
  for (int i = 1; i <= saves; ++i) {
    other.run("INSERT INTO settings VALUES('Save" + std::to_string(i) + "', 1, " + std::to_string(i) +
              ", NULL)");
  }
  return withSuffix(db, "-wal");
}

constexpr std::size_t kLogHeader = 32, kFrameHeader = 24;

TEST_F(StoreTrial, ABrokenLogIsCopiedAsideBeforeRecoveryAndTheLogSaysSo) {
  struct Case {
    const char* name;
    std::size_t at;  // byte offset in the log: header, a frame header or a page in the middle
  };
  SettingsStore probe;
  ASSERT_TRUE(probe.open(folder_));
  probe.close();
  const int pageSize = 4096;
  const std::size_t frame = kFrameHeader + pageSize;
  const std::string clean = readBytes(db());
  const std::size_t frames = (fs::file_size(logWithSaves(db(), 3)) - kLogHeader) / frame;
  ASSERT_GE(frames, 3u);
  const Case cases[] = {
      {"log header", 12},
      {"salt of the second frame", kLogHeader + frame + 8},
      {"page of the second frame", kLogHeader + frame + kFrameHeader + 100},
      {"checksum of the second frame", kLogHeader + frame + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeBytes(db(), clean);
    const fs::path wal = logWithSaves(db(), 3);
    std::string log = readBytes(wal);
    ASSERT_EQ(log.size(), kLogHeader + frames * frame);
    log[c.at] = static_cast<char>(log[c.at] ^ 0x5A);
    writeBytes(wal, log);
    log_.clear();
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_));
    const auto kept = movedAside("-wal");
    ASSERT_EQ(kept.size(), 1u) << ::testing::PrintToString(log_);
    EXPECT_EQ(readBytes(kept[0]), log);
    EXPECT_TRUE(logHas("write-ahead log", "copied aside")) << ::testing::PrintToString(log_);
    store.setInt("after", 1);
    EXPECT_TRUE(store.save());
  }
}

TEST_F(StoreTrial, AWholeLogAndACutOffTailRaiseNoAlarm) {
  enum class Tail { Whole, CutShort, HalfRewritten };
  SettingsStore probe;
  ASSERT_TRUE(probe.open(folder_));
  probe.close();
  const std::string clean = readBytes(db());
  for (const Tail tail : {Tail::Whole, Tail::CutShort, Tail::HalfRewritten}) {
    SCOPED_TRACE(tail == Tail::Whole      ? "whole log"
                 : tail == Tail::CutShort ? "cut-off tail"
                                          : "half-rewritten tail");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeBytes(db(), clean);
    const fs::path wal = logWithSaves(db(), 3);
    // A crash in the middle of writing a frame leaves it short on a fresh log, and on a log that is
    // reused after a checkpoint it leaves the frame's new header over the old page. Either way the
    // frame was never acknowledged.
    if (tail == Tail::CutShort) fs::resize_file(wal, fs::file_size(wal) - 1000);
    if (tail == Tail::HalfRewritten) {
      std::string log = readBytes(wal);
      log[log.size() - 100] = static_cast<char>(log[log.size() - 100] ^ 0x5A);
      writeBytes(wal, log);
    }
    log_.clear();
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_));
    EXPECT_TRUE(movedAside("-wal").empty());
    EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
    EXPECT_FALSE(store.progressLost());
    EXPECT_EQ(store.getInt("Save2", 0), 2);
    EXPECT_EQ(store.getInt("Save3", 0), tail == Tail::Whole ? 3 : 0);
  }
}

// A program holding a snapshot keeps the checkpoint after each save from finishing: the store says
// so once, keeps count of the saves that live only in the log, and finishes the move at the next
// save after the snapshot ends. A copy of the folder whose log was cut short of those saves (as a
// failing disk or a copy tool leaves it) is found out, its log copied aside, the loss told once.
TEST_F(StoreTrial, ASaveLeftInTheLogIsRetriedAndALogCutShortOfAcknowledgedSavesIsReported) {
  writeRecords();
  const fs::path whole = temp_.path() / "whole", cut = temp_.path() / "cut";
  SettingsStore store(logger());
  ASSERT_TRUE(store.open(folder_));
  {
    OtherConnection reader(db());
    reader.run("BEGIN; SELECT count(*) FROM settings;");
    for (int i = 1; i <= 10; ++i) {
      store.setInt("Save" + std::to_string(i), i);
      ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(
        std::count_if(log_.begin(), log_.end(),
                      [](const std::string& l) { return l.find("retried at the next save") != l.npos; }),
        1)
        << ::testing::PrintToString(log_);
    const std::string log = readBytes(withSuffix(db(), "-wal"));
    const std::size_t frame = kFrameHeader + 4096;
    const std::size_t frames = (log.size() - kLogHeader) / frame;
    ASSERT_GE(frames, 10u);
    for (const fs::path& copy : {whole, cut}) {
      fs::create_directories(copy);
      fs::copy_file(db(), copy / "settings.db");
      fs::copy_file(folder_ / "settings.saves", copy / "settings.saves");
      writeBytes(copy / "settings.db-wal",
                 copy == cut ? log.substr(0, kLogHeader + frames / 2 * frame) : log);
    }
    reader.run("COMMIT");
  }
  log_.clear();
  store.setInt("after", 1);
  ASSERT_TRUE(store.save());
  EXPECT_TRUE(logHas("have reached")) << ::testing::PrintToString(log_);
  store.close();
  // The file alone, without its log, holds every save now.
  const fs::path alone = temp_.path() / "alone";
  fs::create_directories(alone);
  fs::copy_file(db(), alone / "settings.db");
  {
    SettingsStore fromFile;
    ASSERT_TRUE(fromFile.open(alone));
    EXPECT_EQ(fromFile.getInt("Save10", 0), 10);
    EXPECT_EQ(fromFile.getInt("after", 0), 1);
  }

  log_.clear();
  {
    SettingsStore fromWhole(logger());
    ASSERT_TRUE(fromWhole.open(whole));
    EXPECT_EQ(fromWhole.getInt("Save10", 0), 10);
    EXPECT_FALSE(fromWhole.progressLost());
    EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
  }
  const std::string cutLog = readBytes(cut / "settings.db-wal");
  for (int open = 1; open <= 2; ++open) {
    SCOPED_TRACE("open " + std::to_string(open) + " of the cut copy");
    log_.clear();
    SettingsStore fromCut(logger());
    ASSERT_TRUE(fromCut.open(cut));
    EXPECT_EQ(fromCut.getInt("Save10", 0), 0);
    EXPECT_EQ(fromCut.progressLost(), open == 1);
    EXPECT_EQ(filebytes::anyLineHas(log_, "lost acknowledged saves", "copied aside"), open == 1)
        << ::testing::PrintToString(log_);
    const auto kept = filebytes::movedAside(cut, "-wal");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), cutLog);
  }
}

// --- side files and odd paths ---------------------------------------------------------------------

// Runs body as an ordinary user, since root may write whatever the permissions say. The file
// rootsFile, when given, stays root's and becomes read-only: another user's file.
template <class Body>
void asOrdinaryUser(const fs::path& folder, Body body, const fs::path& rootsFile = {}) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  for (fs::path p = folder; p != p.root_path(); p = p.parent_path()) {
    if (p == fs::temp_directory_path()) break;
    ::chmod(p.c_str(), 0755);
  }
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  if (!rootsFile.empty()) {
    ASSERT_EQ(::chown(rootsFile.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(rootsFile.c_str(), 0444), 0);
  }
  EXPECT_EXIT(
      {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(StoreTrial, ALeftoverReadOnlyIndexFileDoesNotBlockSaves) {
  writeRecords();
  logWithSaves(db(), 1);
  const fs::path shm = withSuffix(db(), "-shm");
  ASSERT_TRUE(fs::exists(shm));
  asOrdinaryUser(folder_, [&] {
    ASSERT_EQ(::chmod(shm.c_str(), 0444), 0);
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_)) << ::testing::PrintToString(log_);
    EXPECT_EQ(store.getInt("Save1", 0), 1);
    store.setInt("after", 1);
    EXPECT_TRUE(store.save()) << ::testing::PrintToString(log_);
    EXPECT_TRUE(logHas(shm.string(), "writable")) << ::testing::PrintToString(log_);
  });
}

// Every file in the folder with its bytes, to show that nothing was written, moved or removed. The
// log's index and an empty log, which a reading connection may make, hold no progress.
std::vector<std::string> folderContents(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = readBytes(entry.path());
    if (name.ends_with("-shm") || (name.ends_with("-wal") && bytes.empty())) continue;
    found.push_back(name + "=" + bytes);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A store that can only be read shows what it holds (also a save still in the log) and refuses
// only to save, without touching the folder. A change made after the read is a real one, and
// reaches the file once it can be written.
TEST_F(StoreTrial, AStoreThatCanOnlyBeReadShowsWhatItHoldsAndRefusesOnlySaving) {
  const bool immutable = ImmutableFolder::supported(temp_.path());
  const struct {
    const char* name;
    bool logged;     // a save still in the log, with its index file
    bool indexGone;  // ... and without the index file, which cannot be made in the folder
    bool asUser;     // else root in a folder nothing can change
    const char* readOnlyFile;
  } cases[] = {
      {"read-only folder", false, false, false, nullptr},
      {"read-only folder with a log but no index", true, true, false, nullptr},
      {"read-only file of another user's", false, false, true, ""},
      {"read-only log of another user's", true, false, true, "-wal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.asUser && !immutable) continue;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeRecords();
    if (c.logged) logWithSaves(db(), 1);
    if (c.indexGone) fs::remove(withSuffix(db(), "-shm"));
    auto trial = [&] {
      const auto before = folderContents(folder_);
      log_.clear();
      SettingsStore store(logger());
      EXPECT_FALSE(store.open(folder_));
      EXPECT_TRUE(store.knowsStoredValues()) << ::testing::PrintToString(log_);
      EXPECT_TRUE(store.readOnly());
      EXPECT_FALSE(store.keepsChanges());
      EXPECT_TRUE(store.savesFailing());
      EXPECT_EQ(store.getFloat("BestAverageScore1", 0), 0.01f);
      EXPECT_EQ(store.getInt("StageBestStar1", 0), 3);
      EXPECT_EQ(store.getInt("Save1", 0), c.logged ? 1 : 0);
      store.setFloat("BestAverageScore1", 0.005f);
      EXPECT_FALSE(store.save());
      EXPECT_TRUE(store.reconnect() == false);
      EXPECT_EQ(folderContents(folder_), before);
      EXPECT_TRUE(logHas("cannot be written")) << ::testing::PrintToString(log_);
      // A failure seen in a child process shows only through what it writes to standard error.
      if (::testing::Test::HasFailure()) std::fprintf(stderr, "%s\n", ::testing::PrintToString(log_).c_str());
    };
    if (c.asUser) {
      asOrdinaryUser(folder_, trial, withSuffix(db(), c.readOnlyFile));
    } else {
      SettingsStore store(logger());
      {
        ImmutableFolder fault(folder_);
        trial();
        EXPECT_FALSE(store.open(folder_));
        store.setFloat("BestAverageScore1", 0.005f);
        EXPECT_FALSE(store.save());
      }
      EXPECT_TRUE(store.save());
      SettingsStore reopened;
      ASSERT_TRUE(reopened.open(folder_));
      EXPECT_EQ(reopened.getFloat("BestAverageScore1", 0), 0.005f);
      EXPECT_EQ(reopened.getFloat("BestHighScore1", 0), 0.001f);
    }
  }
}

TEST_F(StoreTrial, NonRegularFilesAreRefusedWithoutWaitingOnThem) {
  for (const char* suffix : {"", "-wal", "-journal"}) {
    SCOPED_TRACE(std::string("settings.db") + suffix);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    if (*suffix) writeRecords();
    ASSERT_EQ(::mkfifo(withSuffix(db(), suffix).c_str(), 0644), 0);
    // A store that opened the FIFO would wait for a writer forever; the alarm ends it instead.
    EXPECT_EXIT(
        {
          ::alarm(10);
          std::vector<std::string> lines;
          SettingsStore store([&](const std::string& line) { lines.push_back(line); });
          const bool opened = store.open(folder_);
          const bool said = !lines.empty() && lines[0].find("FIFO") != std::string::npos;
          _exit(!opened && said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_fifo(withSuffix(db(), suffix)));
  }
}

// --- a first start cut off -----------------------------------------------------------------------

// A rollback journal's header for a transaction begun on a file of origPages pages.
std::string journalHeader(std::uint32_t origPages) {
  std::string h(512, '\0');
  const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::memcpy(h.data(), magic, 8);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
  };
  put(8, 0);  // no page records
  put(12, 0x1234);
  put(16, origPages);
  put(20, 512);
  put(24, 4096);
  return h;
}

TEST_F(StoreTrial, AFirstStartCutOffBeforeItsFirstCommitStartsFreshWithoutAlarm) {
  const struct {
    const char* name;
    void (*make)(const fs::path& db);
  } cases[] = {
      {"empty file", [](const fs::path& d) { writeBytes(d, ""); }},
      {"empty file with its journal",
       [](const fs::path& d) {
         writeBytes(d, "");
         writeBytes(withSuffix(d, "-journal"), journalHeader(0));
       }},
      {"empty file with a journal cut off in its header",
       [](const fs::path& d) {
         writeBytes(d, "");
         writeBytes(withSuffix(d, "-journal"), journalHeader(0).substr(0, 10));
       }},
      {"pages written before the first page, with the journal",
       [](const fs::path& d) {
         writeBytes(d, std::string(8192, '\0'));
         writeBytes(withSuffix(d, "-journal"), journalHeader(0));
       }},
      {"a database at layout 0",
       [](const fs::path& d) {
         OtherConnection other(d);
         other.run("PRAGMA application_id = 1112689491");  // this game's mark, and nothing else
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(db());
    log_.clear();
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_)) << ::testing::PrintToString(log_);
    EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(movedAside("-journal").empty());
    store.setInt("SlectedStage", 2);
    ASSERT_TRUE(store.save());
    SettingsStore reopened(logger());
    ASSERT_TRUE(reopened.open(folder_));
    EXPECT_EQ(reopened.getInt("SlectedStage", 0), 2);
  }
}

TEST_F(StoreTrial, AnEmptyFileWithALogOrAJournalOfEarlierPagesIsStillDamage) {
  const struct {
    const char* name;
    const char* suffix;
    std::string bytes;
  } cases[] = {
      {"log with frames", "-wal", std::string(4200, 'W')},
      {"journal of a file that had pages", "-journal", journalHeader(3) + std::string(4096, 'P')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeBytes(db(), "");
    writeBytes(withSuffix(db(), c.suffix), c.bytes);
    log_.clear();
    SettingsStore store(logger());
    ASSERT_TRUE(store.open(folder_));
    const auto kept = movedAside(c.suffix);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), c.bytes);
    EXPECT_TRUE(logHas("moved aside")) << ::testing::PrintToString(log_);
  }
}

}  // namespace
