#include "platform/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "platform/compat.h"
#include "platform/copy_guard.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so another program's database at the same path is never read as settings.
constexpr int kApplicationId = 0x42524B53;  // "BRKS"
// Raise when the table layout changes; a build only reads the layout it was written for.
constexpr int kLayoutVersion = 1;

constexpr int kIntTag = 1;
constexpr int kFloatTag = 2;
constexpr int kStringTag = 3;

// The fixed SQLite file header: its magic string, and where the application_id sits in it.
constexpr std::size_t kHeaderSize = 100;
constexpr char kSqliteMagic[] = "SQLite format 3";  // the terminating NUL is part of it
constexpr std::size_t kApplicationIdOffset = 68;

// The write-ahead log: a 32-byte header, then frames of a 24-byte header and one page each.
constexpr std::size_t kWalHeaderSize = 32;
constexpr std::size_t kWalFrameHeaderSize = 24;
constexpr std::uint32_t kWalMagic = 0x377f0682;  // the low bit chooses big-endian checksums

// A rollback journal's header starts with this, followed by the page count, a nonce and the size
// in pages the database had before the interrupted transaction.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::size_t kJournalOriginalSizeOffset = 16;

// An inspection tool may hold the write lock for a moment; waiting longer would stall the game.
constexpr int kBusyTimeoutMs = 200;

// The database file followed by the files SQLite keeps beside it; they always travel together.
constexpr std::array<const char*, 4> kFileSuffixes = {"", "-wal", "-shm", "-journal"};
constexpr std::span<const char* const> kSideSuffixes = std::span(kFileSuffixes).subspan(1);

// Beside the database: the lock that keeps a second process out, and the count of saves that were
// acknowledged while they lived only in the write-ahead log.
constexpr const char* kLockName = "settings.lock";
constexpr const char* kSavesName = "settings.saves";
// A row of the settings table that is not a setting: how many saves the file has committed. Its key
// cannot be typed as a setting's (it begins with a control character), and it is never listed.
constexpr const char* kSaveCountKey =
    "\x1f"
    "saves";

// Compared verbatim with the stored table definition, so keep it byte for byte stable.
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " int_value INTEGER, text_value TEXT)";
constexpr const char* kSelectLayout =
    "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'";
constexpr const char* kSelectAll = "SELECT key, type, int_value, text_value FROM settings";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value,"
    " text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";

using Value = std::variant<std::int32_t, float, std::string>;

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::string utf8(const fs::path& p) {
  const std::u8string text = p.u8string();
  return std::string(text.begin(), text.end());
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
  fs::path result = p;
  result += suffix;
  return result;
}

// Counts dangling symlinks too: a rename onto one would replace it.
bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

bool hasSideFiles(const fs::path& file) {
  return std::any_of(kSideSuffixes.begin(), kSideSuffixes.end(),
                     [&](const char* suffix) { return pathExists(withSuffix(file, suffix)); });
}

// UTC, so the names sort in the order things happened whatever the player's time zone.
std::string utcStamp() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[80];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// A name that neither the moved file nor any of its side files would overwrite, or empty.
fs::path unusedAsideName(const fs::path& file) {
  const fs::path base = withSuffix(file, ".damaged-" + utcStamp());
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = base;
    if (n > 1) candidate += '-' + std::to_string(n);
    const bool taken = std::any_of(kFileSuffixes.begin(), kFileSuffixes.end(), [&](const char* suffix) {
      return pathExists(withSuffix(candidate, suffix));
    });
    if (!taken) return candidate;
  }
  return {};
}

std::uint32_t bigEndian32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::uint32_t littleEndian32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::string readPrefix(const fs::path& p, std::size_t limit) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(in ? limit : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

std::uintmax_t sizeOf(const fs::path& p) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(p, ec);
  return ec ? 0 : size;
}

// What a file at a store path is when it is not a regular file, or empty when it is one (or absent).
std::string oddFileKind(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (ec || !fs::exists(st) || fs::is_regular_file(st)) {
    // A dangling symlink has no target to be odd; SQLite would create one through it, so say so.
    return pathExists(p) && !fs::exists(st) ? "a link to nothing" : "";
  }
  switch (st.type()) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return "not a regular file";
  }
}

// The rolling checksum of the write-ahead log over words read in the log's byte order.
struct WalChecksum {
  std::uint32_t s0 = 0, s1 = 0;
  void add(const char* bytes, std::size_t size, bool bigEndian) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      const std::uint32_t x0 = bigEndian ? bigEndian32(bytes + i) : littleEndian32(bytes + i);
      const std::uint32_t x1 = bigEndian ? bigEndian32(bytes + i + 4) : littleEndian32(bytes + i + 4);
      s0 += x0 + s1;
      s1 += x1 + s0;
    }
  }
  bool matches(const char* stored) const {
    return bigEndian32(stored) == s0 && bigEndian32(stored + 4) == s1;
  }
};

// Where the log's checksum chain breaks, as a sentence, or empty when it is whole. SQLite keeps the
// frames up to the first bad one and drops the rest without a word. A bad tail is normal after a
// crash: a cut-off frame, frames of an earlier generation (other salts) that a restarted log has not
// yet overwritten, and a last frame half written over a reused log (its header of this generation,
// its page still the old one's) are all writes that were never acknowledged. Current frames after a
// bad one are not: the log was damaged behind its writer. A tail that took acknowledged saves with it
// is found by their count instead (checkAcknowledgedSaves).
std::string walBreak(const std::string& log) {
  if (log.size() < kWalHeaderSize) return {};  // cut off before its header was written: nothing in it
  const char* h = log.data();
  const std::uint32_t magic = bigEndian32(h);
  if ((magic & ~1u) != kWalMagic) return "its header is damaged";
  const bool bigEndian = (magic & 1u) != 0;
  const std::uint32_t pageSize = bigEndian32(h + 8);
  WalChecksum sum;
  sum.add(h, 24, bigEndian);
  const bool pageSizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
  if (!pageSizeOk || !sum.matches(h + 24)) {
    return log.size() > kWalHeaderSize ? "its header is damaged" : "";
  }
  const std::size_t frameSize = kWalFrameHeaderSize + pageSize;
  const std::size_t frames = (log.size() - kWalHeaderSize) / frameSize;
  auto current = [&](std::size_t i) {
    const char* f = h + kWalHeaderSize + i * frameSize;
    return std::memcmp(f + 8, h + 16, 8) == 0;
  };
  for (std::size_t i = 0; i < frames; ++i) {
    const char* f = h + kWalHeaderSize + i * frameSize;
    sum.add(f, 8, bigEndian);
    sum.add(f + kWalFrameHeaderSize, pageSize, bigEndian);
    if (current(i) && bigEndian32(f) != 0 && sum.matches(f + 16)) continue;
    bool laterCurrent = false;
    for (std::size_t j = i + 1; j < frames && !laterCurrent; ++j) laterCurrent = current(j);
    if (laterCurrent) return "its checksum chain breaks at frame " + std::to_string(i + 1);
    return {};
  }
  return {};
}

// Flushes a file's data to the disk, whoever wrote it: the kernel keeps one page cache per file.
bool flushFile(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fdatasync(fd) == 0;
  ::close(fd);
  return flushed;
}

// True when some other process holds a lock on the database, as SQLite takes it for a write.
bool lockedByAnother(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0x40000000;  // SQLite's lock bytes sit at 1 GiB
  lock.l_len = 512;
  const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

// The folder locks this process holds, by the lock file's identity. A lock belongs to the process:
// several stores of one process (tests, a relaunch) share it, and it goes when the last one closes.
struct HeldLock {
  int fd = -1;
  int users = 0;
};
std::mutex heldLocksMutex;
std::map<std::pair<dev_t, ino_t>, HeldLock>& heldLocks() {
  static std::map<std::pair<dev_t, ino_t>, HeldLock> held;
  return held;
}

// The number kept in the acknowledged-saves file, or nullopt when it is absent or unreadable.
std::optional<std::int32_t> readSaveCount(const fs::path& p) {
  if (!pathExists(p)) return std::nullopt;
  const std::string text = readPrefix(p, 32);
  std::int32_t n = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 100000000; ++i)
    n = n * 10 + (text[i] - '0');
  if (i == 0 || (i < text.size() && text[i] != '\n')) return std::nullopt;
  return n;
}

// Writes the number durably under a temporary name and renames it into place, so that a crash
// leaves either the old number or the new one.
bool writeSaveCount(const fs::path& p, std::int32_t n) {
  const fs::path temp = withSuffix(p, ".new");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string text = std::to_string(n) + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, p, ec);
  if (!ok || ec) fs::remove(temp, ec);
  return ok && !ec;
}

bool sameValue(const Value& a, const Value& b) {
  const float* fa = std::get_if<float>(&a);
  const float* fb = std::get_if<float>(&b);
  // Bits, not ==: 0.0f and -0.0f differ on disk, and NaN must still compare equal to itself.
  if (fa && fb) return compat::bit_cast<std::uint32_t>(*fa) == compat::bit_cast<std::uint32_t>(*fb);
  return a == b;
}

bool meansDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string columnText(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
              : std::string();
}

struct Decoded {
  std::optional<Value> value;
  std::string problem;
};

// Columns: type, int_value, text_value at 1..3. Checks the stored types, since SQLite does not.
Decoded decodeRow(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return {{}, "its type tag is not a number"};
  const sqlite3_int64 tag = sqlite3_column_int64(row, 1);
  const bool hasInt = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
  const sqlite3_int64 n = sqlite3_column_int64(row, 2);
  switch (tag) {
    case kIntTag:
      if (!hasInt) return {{}, "its int value is missing or not an integer"};
      if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
        return {{}, "its int value " + std::to_string(n) + " does not fit in 32 bits"};
      }
      return {static_cast<std::int32_t>(n), {}};
    case kFloatTag:
      if (!hasInt || n < 0 || n > std::numeric_limits<std::uint32_t>::max()) {
        return {{}, "its float bits are missing or out of range"};
      }
      return {compat::bit_cast<float>(static_cast<std::uint32_t>(n)), {}};
    case kStringTag:
      if (sqlite3_column_type(row, 3) != SQLITE_TEXT) return {{}, "its string value is missing or not text"};
      return {columnText(row, 3), {}};
    default:
      return {{}, "its type tag " + std::to_string(tag) + " is unknown"};
  }
}

int bindText(sqlite3_stmt* s, int index, const std::string& text) {
  // Static: the caller's string outlives the step, and the bindings are cleared right after it.
  return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* s, const Value& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    const int rc = sqlite3_bind_int(s, 2, kIntTag);
    return rc == SQLITE_OK ? sqlite3_bind_int64(s, 3, *i) : rc;
  }
  if (const auto* f = std::get_if<float>(&value)) {
    const int rc = sqlite3_bind_int(s, 2, kFloatTag);
    return rc == SQLITE_OK ? sqlite3_bind_int64(s, 3, compat::bit_cast<std::uint32_t>(*f)) : rc;
  }
  const int rc = sqlite3_bind_int(s, 2, kStringTag);
  return rc == SQLITE_OK ? bindText(s, 4, std::get<std::string>(value)) : rc;
}

template <class T, class Map>
const T* findAs(const Map& values, const std::string& key) {
  const auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Steps a bound write statement once and leaves it ready for the next key.
int stepOnce(sqlite3_stmt* s, int bindResult) {
  const int rc = bindResult == SQLITE_OK ? sqlite3_step(s) : bindResult;
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

}  // namespace

// One open connection to the settings file with the statements a save needs.
struct SettingsStore::Database {
  sqlite3* handle = nullptr;
  Statement upsert;
  Statement erase;
  mutable bool damagedOutsideSettings = false;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    upsert.reset();
    erase.reset();
    sqlite3_close_v2(handle);
  }

  std::string error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }
  Check failure(int rc, const std::string& what) const {
    const int primary = rc & 0xff;
    return {meansDamage(rc) ? Verdict::Damaged : Verdict::Unavailable, what + ": " + error(),
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
  }

  int exec(const char* sql) const { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
  void rollback() const {
    if (!sqlite3_get_autocommit(handle)) exec("ROLLBACK");
  }
  int prepare(const char* sql, Statement& out) const {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
  }

  // The first column of the first row; empty when there is no row.
  int queryText(const char* sql, std::string& answer) const {
    Statement s;
    int rc = prepare(sql, s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    answer = rc == SQLITE_ROW ? columnText(s.get(), 0) : std::string();
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  int queryInt(const char* sql, sqlite3_int64& answer) const {
    Statement s;
    int rc = prepare(sql, s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    answer = rc == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  Check open(const fs::path& file, int flags) {
    const int rc = sqlite3_open_v2(utf8(file).c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) return failure(rc, "cannot be opened");
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // SQLite quietly falls back to reading when it may not write; every save would then fail.
    if ((flags & SQLITE_OPEN_READONLY) == 0 && sqlite3_db_readonly(handle, "main") == 1) {
      return {Verdict::Unavailable, "can only be opened read-only (check its permissions and its folder's)"};
    }
    return {};
  }

  // A damaged file is moved aside exactly as found, so closing must not checkpoint its WAL into it.
  void keepFileUntouchedOnClose(bool keep) const {
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, static_cast<int*>(nullptr));
  }

  Check checkIntegrity() const {
    std::string answer;
    const int rc = queryText("PRAGMA quick_check", answer);
    if (rc == SQLITE_OK && answer == "ok") return {};
    if (rc != SQLITE_OK && !meansDamage(rc)) return failure(rc, "cannot be read");
    // Damage outside the settings (in a row log's table, say) must not cost the settings: those
    // are read, and the log whose table is damaged starts afresh.
    std::string settingsOnly;
    if (queryText("PRAGMA quick_check(settings)", settingsOnly) == SQLITE_OK && settingsOnly == "ok") {
      damagedOutsideSettings = true;
      return {};
    }
    if (rc != SQLITE_OK) return failure(rc, "cannot be read");
    return {Verdict::Damaged, "fails its integrity check (" + answer + ")"};
  }

  Check checkLayout() const {
    sqlite3_int64 version = 0;
    sqlite3_int64 objects = 0;
    std::string table;
    int rc = queryInt("PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = queryText(kSelectLayout, table);
    if (rc == SQLITE_OK) rc = queryInt("SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return failure(rc, "cannot be read");
    // A first start cut off before its layout was committed leaves a database with nothing in it.
    if (version == 0 && objects == 0) return {Verdict::Empty, "holds nothing yet"};
    if (version != kLayoutVersion) {
      return {Verdict::Damaged, "has settings layout version " + std::to_string(version) +
                                    ", this build reads " + std::to_string(kLayoutVersion)};
    }
    if (table != kCreateTable) return {Verdict::Damaged, "has an unexpected settings table"};
    return {};
  }

  Check createLayout() const {
    const std::string sql = std::string("BEGIN; ") + kCreateTable +
                            "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(kLayoutVersion) + "; COMMIT;";
    if (const int rc = exec(sql.c_str()); rc != SQLITE_OK) {
      Check result = failure(rc, "cannot be created");
      rollback();
      return result;
    }
    return {};
  }

  Check prepareStatements() {
    int rc = prepare(kUpsert, upsert);
    if (rc == SQLITE_OK) rc = prepare(kDelete, erase);
    return rc == SQLITE_OK ? Check{} : failure(rc, "cannot be written");
  }

  int writeValue(const std::string& key, const Value& value) const {
    const int rc = bindText(upsert.get(), 1, key);
    return stepOnce(upsert.get(), rc == SQLITE_OK ? bindValue(upsert.get(), value) : rc);
  }
  int eraseKey(const std::string& key) const { return stepOnce(erase.get(), bindText(erase.get(), 1, key)); }
};

SettingsStore::SettingsStore(LogFn log) : log_(std::move(log)) {}

SettingsStore::~SettingsStore() {
  db_.reset();
  releaseLock();
}

bool SettingsStore::open(const fs::path& folder) {
  close();
  folder_ = folder;
  if (folder_.empty()) {
    note("no settings folder was given; settings are kept in memory only");
    return false;
  }
  path_ = folder / "settings.db";
  const std::string why = attach();
  if (why.empty()) return true;
  if (otherCopy_) {
    note("another copy of the game is using " + utf8(folder_) +
         "; this one shows the progress saved there but saves nothing");
  } else {
    note("cannot use " + utf8(path_) + " (" + why + "); settings are kept in memory until a save succeeds");
  }
  readWithoutWriting();
  return false;
}

void SettingsStore::close() {
  db_.reset();
  releaseLock();
  for (auto& log : logs_) {
    log->markSaved();
    log->forgetSaved();
  }
  damageOutsideSettings_ = false;
  values_.clear();
  pending_.clear();
  folder_.clear();
  path_.clear();
  fileRead_ = false;
  lastSaveFailed_ = false;
  otherCopy_ = false;
  readOnly_ = false;
  progressLost_ = false;
  checkpointOwed_ = false;
  fileSaves_ = 0;
}

bool SettingsStore::isOpen() const { return db_ != nullptr; }

bool SettingsStore::reconnect() {
  // Another copy may still be writing: what this one read at launch is all it gets.
  if (db_ || folder_.empty() || otherCopy_) return isOpen();
  if (const std::string why = attach(); !why.empty()) {
    note("still cannot use " + utf8(path_) + " (" + why + ")");
    if (!fileRead_) readWithoutWriting();
  }
  return isOpen();
}

bool SettingsStore::savesFailing() const { return !db_ || lastSaveFailed_; }

bool SettingsStore::heldByAnotherCopy() const { return otherCopy_; }

bool SettingsStore::readOnly() const { return readOnly_ && !db_; }

bool SettingsStore::knowsStoredValues() const { return fileRead_; }

bool SettingsStore::keepsChanges() const { return fileRead_ && !otherCopy_ && !readOnly(); }

bool SettingsStore::progressLost() const { return progressLost_; }

std::int32_t SettingsStore::getInt(const std::string& key, std::int32_t def) const {
  const auto* v = findAs<std::int32_t>(values_, key);
  return v ? *v : def;
}

float SettingsStore::getFloat(const std::string& key, float def) const {
  const auto* v = findAs<float>(values_, key);
  return v ? *v : def;
}

std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
  const auto* v = findAs<std::string>(values_, key);
  return v ? *v : def;
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.contains(key); }

SettingsStore::Type SettingsStore::typeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Type::None;
  if (std::holds_alternative<std::int32_t>(it->second)) return Type::Int;
  return std::holds_alternative<float>(it->second) ? Type::Float : Type::String;
}

void SettingsStore::setInt(const std::string& key, std::int32_t v) { assign(key, v); }

void SettingsStore::setFloat(const std::string& key, float v) { assign(key, v); }

void SettingsStore::setString(const std::string& key, const std::string& v) { assign(key, v); }

void SettingsStore::assign(const std::string& key, Value v) {
  // try_emplace leaves v alone when the key exists, so it can still be compared and moved in.
  const auto [it, inserted] = values_.try_emplace(key, std::move(v));
  if (!inserted) {
    if (sameValue(it->second, v)) return;
    it->second = std::move(v);
  }
  pending_.insert(key);
}

void SettingsStore::deleteKey(const std::string& key) {
  if (values_.erase(key) > 0) pending_.insert(key);
}

bool SettingsStore::save() {
  if (db_ && fileWasMoved()) {
    // The saved copy is gone from where we look, so everything in memory has to be written again.
    note(utf8(path_) + " was removed or replaced while in use; all settings will be written anew");
    db_.reset();
    for (const auto& entry : values_) pending_.insert(entry.first);
    for (auto& log : logs_) log->pending_ = std::min(log->rows_.size(), log->capacity_);
  }
  if (pending_.empty() && !logsPending()) {
    if (db_ && checkpointOwed_) checkpoint();
    lastSaveFailed_ = lastingRefused_;
    return !lastSaveFailed_;
  }
  std::string why;
  if (folder_.empty()) {
    why = "no settings folder was opened";
  } else if (!db_) {
    why = attach();
  }
  if (why.empty() && (!pending_.empty() || logsPending())) why = writePending();
  if (why.empty() && makeLasting) {
    lastingRefused_ = !makeLasting();
    if (lastingRefused_) {
      lastSaveFailed_ = true;
      note("the browser does not keep " + utf8(path_) + "; progress lasts only while the page is open");
      return false;
    }
  }
  lastSaveFailed_ = !why.empty();
  if (why.empty()) return true;
  note("saving " + std::to_string(pending_.size()) + " changes to " + utf8(path_) + " failed (" + why +
       "); they stay in memory for the next save");
  return false;
}

std::size_t SettingsStore::pendingCount() const { return pending_.size(); }

std::vector<std::string> SettingsStore::keys() const {
  std::vector<std::string> result;
  result.reserve(values_.size());
  for (const auto& entry : values_) result.push_back(entry.first);
  std::sort(result.begin(), result.end());
  return result;
}

const fs::path& SettingsStore::path() const { return path_; }

// Connects to path_, replacing a damaged file with a fresh one. Stored values fill in every key
// without a pending change. Returns why no file could be used, or empty on success.
std::string SettingsStore::attach() {
  if (otherCopy_) return "another copy of the game is using " + utf8(folder_);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return "cannot create folder " + utf8(folder_) + ": " + ec.message();
  // Before anything looks at the files: another copy may be in the middle of creating them.
  std::string lockProblem;
  const Lock lock = takeLock(lockProblem);
  if (lock == Lock::OtherCopy) {
    otherCopy_ = true;
    return "another copy of the game is using " + utf8(folder_);
  }
  if (lock == Lock::Unavailable) return lockProblem;
  auto db = std::make_unique<Database>();
  ValueMap stored;
  std::int32_t saves = 0;
  const Check found = openExisting(*db, stored, saves);
  if (found.verdict == Verdict::Unavailable) return "the file " + found.reason;
  if (found.verdict != Verdict::Healthy) {
    db.reset();  // the file must be closed before it moves
    if (found.verdict == Verdict::Damaged) {
      if (std::string why = moveAside(found.reason); !why.empty()) return why;
    } else if (found.verdict == Verdict::Empty) {
      removeFiles();  // nothing was ever stored in them
    }
    db = std::make_unique<Database>();
    if (std::string why = createFresh(*db); !why.empty()) return why;
    // The count of acknowledged saves belonged to the file that is gone.
    fs::remove(folder_ / kSavesName, ec);
    saves = 0;
  }
  adoptStored(stored);
  fileSaves_ = saves;
  readOnly_ = false;
  damageOutsideSettings_ = db->damagedOutsideSettings;
  db_ = std::move(db);
  loadLogs();
  return {};
}

// Stored values fill in every key without a pending change; a change made before the file could be
// read gives way to the stored value.
void SettingsStore::adoptStored(ValueMap& stored) {
  std::size_t overruled = 0;
  for (auto& [key, value] : stored) {
    if (pending_.contains(key)) {
      // A change made after the file was read replaces what it holds; one made before the file could
      // be read was made against defaults, not against this value, and must not overwrite it.
      if (fileRead_) continue;
      pending_.erase(key);
      ++overruled;
    }
    values_.insert_or_assign(key, std::move(value));
  }
  if (overruled > 0) {
    note(std::to_string(overruled) + " changes made while " + utf8(path_) +
         " could not be read were dropped: the values stored in it stand");
  }
  fileRead_ = true;
}

// Takes the folder's lock, or finds that another process holds it. Returns why it could not when
// neither (the lock file cannot be made): writing without it could race another copy.
SettingsStore::Lock SettingsStore::takeLock(std::string& why) {
  if (lockFd_ >= 0) return Lock::Held;
  const fs::path file = folder_ / kLockName;
  if (const std::string kind = oddFileKind(file); !kind.empty()) {
    why = "its lock file " + utf8(file) + " is " + kind + ", not a regular file";
    return Lock::Unavailable;
  }
  // Without O_CLOEXEC a program the game starts (an image viewer) would keep the folder locked.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    why = "its lock file " + utf8(file) + " cannot be made: " + std::strerror(errno);
    return Lock::Unavailable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = "its lock file " + utf8(file) + " cannot be read: " + std::strerror(errno);
    ::close(fd);
    return Lock::Unavailable;
  }
  const std::lock_guard<std::mutex> guard(heldLocksMutex);
  HeldLock& held = heldLocks()[{st.st_dev, st.st_ino}];
  if (held.users > 0) {
    ::close(fd);
  } else if (anotherCopyInThisBrowser()) {
    ::close(fd);
    heldLocks().erase({st.st_dev, st.st_ino});
    return Lock::OtherCopy;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    heldLocks().erase({st.st_dev, st.st_ino});
    if (error == EWOULDBLOCK) return Lock::OtherCopy;
    why = "its lock file " + utf8(file) + " cannot be locked: " + std::strerror(error);
    return Lock::Unavailable;
  } else {
    held.fd = fd;
  }
  ++held.users;
  lockFd_ = held.fd;
  return Lock::Held;
}

void SettingsStore::releaseLock() {
  if (lockFd_ < 0) return;
  const std::lock_guard<std::mutex> guard(heldLocksMutex);
  for (auto it = heldLocks().begin(); it != heldLocks().end(); ++it) {
    if (it->second.fd != lockFd_) continue;
    if (--it->second.users == 0) {
      ::close(it->second.fd);  // closing drops the lock
      heldLocks().erase(it);
    }
    break;
  }
  lockFd_ = -1;
}

// When the file cannot be attached for writing, what it holds is still shown: read in place, or from
// a private copy where SQLite cannot read it in place (a read-only folder without its index file).
// Nothing in the folder is written, moved or removed here, whatever is found.
void SettingsStore::readWithoutWriting() {
  if (folder_.empty() || !pathExists(path_)) return;
  // A FIFO would block the copy, and a file another program holds locked is being written.
  if (checkOddFiles().verdict != Verdict::Healthy) return;
  ValueMap stored;
  std::int32_t saves = 0;
  Check check = readInPlace(stored, saves);
  if (check.verdict == Verdict::Unavailable && !check.busy && !otherCopy_ && !lockedByAnother(path_)) {
    stored.clear();
    check = readFromCopy(stored, saves);
  }
  if (check.verdict != Verdict::Healthy) {
    // The other copy owns the file and may be creating it right now: nothing to say about it.
    if (check.verdict == Verdict::Damaged && !otherCopy_) {
      note(utf8(path_) + " " + check.reason + "; it is left as it is, and the game starts from defaults");
    }
    return;
  }
  adoptStored(stored);
  readOnly_ = !otherCopy_;
  if (readOnly_)
    note("read the progress saved in " + utf8(path_) + "; it cannot be written, so nothing is saved");
}

SettingsStore::Check SettingsStore::readInPlace(ValueMap& stored, std::int32_t& saves) const {
  if (Check odd = checkOddFiles(); odd.verdict != Verdict::Healthy) return odd;
  if (Check header = checkHeader(); header.verdict != Verdict::Healthy) return header;
  Database db;
  Check check = db.open(path_, SQLITE_OPEN_READONLY);
  if (check.verdict == Verdict::Healthy) check = db.checkIntegrity();
  if (check.verdict == Verdict::Healthy) check = db.checkLayout();
  if (check.verdict == Verdict::Healthy) check = loadRows(db, stored, saves);
  return check;
}

// Copies the file and its log into a private folder, where SQLite may make the index it needs.
SettingsStore::Check SettingsStore::readFromCopy(ValueMap& stored, std::int32_t& saves) const {
  std::string pattern = utf8(fs::temp_directory_path() / "brakkon-settings-XXXXXX");
  if (!::mkdtemp(pattern.data())) return {Verdict::Unavailable, "cannot be copied to be read"};
  const fs::path copyFolder = pattern;
  const fs::path copy = copyFolder / "settings.db";
  std::error_code ec;
  fs::copy_file(path_, copy, ec);
  const fs::path wal = withSuffix(path_, "-wal");
  if (!ec && sizeOf(wal) > 0) fs::copy_file(wal, withSuffix(copy, "-wal"), ec);
  Check check{Verdict::Unavailable, "cannot be copied to be read: " + ec.message()};
  if (!ec) {
    Database db;
    check = db.open(copy, SQLITE_OPEN_READWRITE);
    if (check.verdict == Verdict::Healthy) check = db.checkIntegrity();
    if (check.verdict == Verdict::Healthy) check = db.checkLayout();
    if (check.verdict == Verdict::Healthy) check = loadRows(db, stored, saves);
  }
  fs::remove_all(copyFolder, ec);
  return check;
}

void SettingsStore::loadLogs() {
  if (!db_) return;
  if (damageOutsideSettings_)
    note(utf8(path_) + " fails its integrity check outside the settings; the settings were read");
  for (auto& log : logs_)
    if (std::string line = log->load(db_->handle, damageOutsideSettings_); !line.empty())
      note(utf8(path_) + ": " + line);
}

bool SettingsStore::logsPending() const {
  return std::any_of(logs_.begin(), logs_.end(), [](const auto& log) { return log->pendingCount() > 0; });
}

RowLog& SettingsStore::rowLog(const std::string& table, std::vector<RowLog::Column> columns,
                              std::size_t capacity) {
  for (auto& log : logs_)
    if (log->table() == table) return *log;
  logs_.push_back(std::make_unique<RowLog>(table, std::move(columns), capacity));
  RowLog& log = *logs_.back();
  if (db_) {
    if (std::string line = log.load(db_->handle, damageOutsideSettings_); !line.empty())
      note(utf8(path_) + ": " + line);
  }
  return log;
}

SettingsStore::Check SettingsStore::openExisting(Database& db, ValueMap& stored, std::int32_t& saves) {
  // Before anything opens them: a FIFO at one of these paths would block the open for good.
  Check check = checkSideFiles();
  if (check.verdict != Verdict::Healthy) return check;
  if (!pathExists(path_)) {
    if (!hasSideFiles(path_)) return {Verdict::Missing, {}};
    if (heldNothingYet()) return {Verdict::Empty, {}};
    return {Verdict::Damaged, "is missing but journal files of it remain"};
  }
  check = checkHeader();
  if (check.verdict == Verdict::Damaged && heldNothingYet()) return {Verdict::Empty, {}};
  if (check.verdict != Verdict::Healthy) return check;
  keepDamagedLog();
  check = db.open(path_, SQLITE_OPEN_READWRITE);
  if (check.verdict != Verdict::Healthy) return check;
  db.keepFileUntouchedOnClose(true);
  check = db.checkIntegrity();
  if (check.verdict == Verdict::Healthy) check = db.checkLayout();
  if (check.verdict == Verdict::Healthy) check = db.prepareStatements();
  if (check.verdict == Verdict::Healthy) check = loadRows(db, stored, saves);
  if (check.verdict != Verdict::Healthy) return check;
  checkAcknowledgedSaves(saves);
  db.keepFileUntouchedOnClose(false);
  return configure(db);
}

// Reads the header before SQLite sees the file: SQLite "recovers" the side files of whatever it opens
// (it even deletes the WAL beside an empty file), and a stranger's file must be moved aside untouched.
SettingsStore::Check SettingsStore::checkHeader() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in.is_open()) return {Verdict::Unavailable, "cannot be read"};
  std::array<char, kHeaderSize> header{};
  in.read(header.data(), header.size());
  if (in.bad()) return {Verdict::Unavailable, "cannot be read"};
  if (in.gcount() == 0) return {Verdict::Damaged, "is empty"};
  if (in.gcount() < static_cast<std::streamsize>(header.size())) {
    return {Verdict::Damaged, "is too short to be a settings database"};
  }
  if (std::memcmp(header.data(), kSqliteMagic, sizeof kSqliteMagic) != 0) {
    return {Verdict::Damaged, "is not an SQLite database"};
  }
  if (bigEndian32(header.data() + kApplicationIdOffset) != static_cast<std::uint32_t>(kApplicationId)) {
    return {Verdict::Damaged, "is not a settings file of this game"};
  }
  // Fields SQLite would rather live with than refuse: a write version it does not know makes it
  // open the file read-only, an unknown schema format makes every statement fail. This game wrote
  // the file with known values, so any other value is damage.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(header[i]); };
  const std::uint32_t pageSize = (std::uint32_t{byte(16)} << 8) | byte(17);
  const bool pageSizeOk = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
  const std::uint32_t schemaFormat = bigEndian32(header.data() + 44);
  const std::uint32_t textEncoding = bigEndian32(header.data() + 56);
  const bool versionsOk = (byte(18) == 1 || byte(18) == 2) && (byte(19) == 1 || byte(19) == 2);
  const bool fractionsOk = byte(21) == 64 && byte(22) == 32 && byte(23) == 32;
  // A database with nothing in it yet has 0 for its schema format and text encoding.
  if (!pageSizeOk || !versionsOk || !fractionsOk || schemaFormat > 4 || textEncoding > 1) {
    return {Verdict::Damaged, "has a damaged database header"};
  }
  return {};
}

// The main file and its side files must be plain files.
SettingsStore::Check SettingsStore::checkOddFiles() const {
  for (const char* suffix : kFileSuffixes) {
    const fs::path p = withSuffix(path_, suffix);
    if (const std::string kind = oddFileKind(p); !kind.empty()) {
      return {Verdict::Unavailable, "cannot be used: " + utf8(p) + " is " + kind + ", not a regular file"};
    }
  }
  return {};
}

// Plain files, and SQLite's own side files writable.
SettingsStore::Check SettingsStore::checkSideFiles() const {
  if (Check odd = checkOddFiles(); odd.verdict != Verdict::Healthy) return odd;
  for (const char* suffix : kSideSuffixes) {
    const fs::path p = withSuffix(path_, suffix);
    if (!pathExists(p) || ::access(p.c_str(), W_OK) == 0) continue;
    // These hold only SQLite's own bookkeeping for this file; one left read-only (after the
    // folder's permissions were changed and restored, say) would make every save fail.
    std::error_code ec;
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (::access(p.c_str(), W_OK) != 0) {
      return {Verdict::Unavailable, "cannot be written: its side file " + utf8(p) + " is read-only"};
    }
    note("made " + utf8(p) + " writable again");
  }
  return {};
}

// True when the file and its side files hold nothing ever committed: a first start cut off
// before its first commit leaves an empty file, or a layout-less one with the journal of a
// transaction that began on an empty file.
bool SettingsStore::heldNothingYet() const {
  if (sizeOf(withSuffix(path_, "-wal")) > 0) return false;
  const std::string journal = readPrefix(withSuffix(path_, "-journal"), kJournalOriginalSizeOffset + 4);
  const bool hotJournal = journal.size() == kJournalOriginalSizeOffset + 4 &&
                          std::memcmp(journal.data(), kJournalMagic, sizeof kJournalMagic) == 0;
  const bool emptyBefore = hotJournal && bigEndian32(journal.data() + kJournalOriginalSizeOffset) == 0;
  const bool mainEmpty = !pathExists(path_) || sizeOf(path_) == 0;
  // An empty file with a journal of earlier contents would get them back: that journal is evidence.
  if (mainEmpty ? hotJournal && !emptyBefore : !emptyBefore) return false;
  // Another copy of the game may be in the middle of its own first start on this file.
  return !pathExists(path_) || !lockedByAnother(path_);
}

// Copies a write-ahead log whose checksum chain breaks, since SQLite's recovery drops the frames
// from the break on and then deletes the log at the first checkpoint.
void SettingsStore::keepDamagedLog() {
  const fs::path wal = withSuffix(path_, "-wal");
  if (sizeOf(wal) == 0) return;
  std::ifstream in(wal, std::ios::binary);
  const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string why = walBreak(log);
  if (why.empty()) return;
  progressLost_ = true;
  const fs::path aside = unusedAsideName(path_);
  std::error_code ec;
  if (!aside.empty()) fs::copy_file(wal, withSuffix(aside, "-wal"), ec);
  if (aside.empty() || ec) {
    note("the write-ahead log " + utf8(wal) + " is damaged (" + why +
         "); saves written after the break are lost, and it could not be copied aside");
    return;
  }
  note("the write-ahead log " + utf8(wal) + " is damaged (" + why +
       "); saves written after the break are lost;"
       " copied aside to " +
       utf8(withSuffix(aside, "-wal")));
}

// The file counts its saves, and the saves that lived only in the log were counted beside it: a file
// that holds fewer lost the rest with its log (cut short by a copy tool or a failing disk). SQLite
// reads such a log without a word, so this is the only place the loss can be seen.
void SettingsStore::checkAcknowledgedSaves(std::int32_t fileSaves) {
  const fs::path counted = folder_ / kSavesName;
  const std::optional<std::int32_t> acknowledged = readSaveCount(counted);
  if (!acknowledged || *acknowledged <= fileSaves) return;
  progressLost_ = true;
  const fs::path wal = withSuffix(path_, "-wal");
  std::string where = "there was no log left to copy aside";
  std::error_code ec;
  if (sizeOf(wal) > 0) {
    const fs::path aside = unusedAsideName(path_);
    if (!aside.empty()) fs::copy_file(wal, withSuffix(aside, "-wal"), ec);
    where = aside.empty() || ec ? "it could not be copied aside"
                                : "copied aside to " + utf8(withSuffix(aside, "-wal"));
  }
  note("the write-ahead log " + utf8(wal) + " has lost acknowledged saves: " + std::to_string(fileSaves) +
       " of " + std::to_string(*acknowledged) + " are in the file, the " +
       std::to_string(*acknowledged - fileSaves) + " most recent are lost; " + where);
  // Counted again from what the file holds now, so the loss is told once.
  fs::remove(counted, ec);
}

// Only while the log holds saves the file lacks: how many the file will have once they reach it.
void SettingsStore::recordAcknowledgedSaves() {
  if (!writeSaveCount(folder_ / kSavesName, fileSaves_)) {
    note("cannot record the number of saves in " + utf8(folder_ / kSavesName) +
         "; a log cut short later would go unnoticed");
  }
}

// Only for files that hold nothing: the database is closed and everything goes.
void SettingsStore::removeFiles() const {
  for (const char* suffix : kFileSuffixes) {
    std::error_code ec;
    fs::remove(withSuffix(path_, suffix), ec);
  }
}

SettingsStore::Check SettingsStore::loadRows(Database& db, ValueMap& stored, std::int32_t& saves) const {
  Statement select;
  int rc = db.prepare(kSelectAll, select);
  if (rc != SQLITE_OK) return db.failure(rc, "cannot be read");
  sqlite3_stmt* row = select.get();
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    const bool textKey = sqlite3_column_type(row, 0) == SQLITE_TEXT;
    std::string key = columnText(row, 0);
    Decoded decoded = textKey ? decodeRow(row) : Decoded{{}, "its key is not text"};
    if (!decoded.value) {
      // Left in the file untouched: a later build may know what to do with it.
      note("skipping stored key '" + key + "' in " + utf8(path_) + ": " + decoded.problem);
      continue;
    }
    if (key == kSaveCountKey) {
      const auto* count = std::get_if<std::int32_t>(&*decoded.value);
      saves = count ? std::max(*count, 0) : 0;
      continue;
    }
    stored.insert_or_assign(std::move(key), std::move(*decoded.value));
  }
  if (rc != SQLITE_DONE) return db.failure(rc, "has rows that cannot be read");
  return {};
}

// The file may be empty; on failure it is removed again so the next attempt starts clean.
std::string SettingsStore::createFresh(Database& db) const {
  Check check = db.open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // The layout goes in before WAL is switched on, so the identity checkHeader() looks for is in the
  // main file from the start rather than only in the WAL until the first checkpoint.
  if (check.verdict == Verdict::Healthy) check = db.createLayout();
  if (check.verdict == Verdict::Healthy) check = configure(db);
  if (check.verdict == Verdict::Healthy) check = db.prepareStatements();
  if (check.verdict == Verdict::Healthy) return {};
  sqlite3_close_v2(std::exchange(db.handle, nullptr));
  // Safe to remove: path_ was absent before this call (missing, or just moved aside), so these
  // files hold nothing but this failed attempt. Left behind, they would look damaged next time.
  removeFiles();
  return "a new " + utf8(path_) + " " + check.reason;
}

SettingsStore::Check SettingsStore::configure(Database& db) const {
  std::string mode;
  int rc = db.queryText("PRAGMA journal_mode = WAL", mode);
  // With the log, a commit need not flush it: every save is checkpointed at once, and the
  // checkpoint flushes the log before it copies from it and the file after (checkpoint). The
  // rollback journal has no such step after it, so there every commit flushes.
  if (rc == SQLITE_OK)
    rc = db.exec(mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return db.failure(rc, "cannot be set up");
  if (mode != "wal" && !sqlite3_compileoption_used("OMIT_WAL")) {
    // Some file systems cannot share the WAL index; the rollback journal still keeps saves atomic.
    // (A build without the log, as the web page's, always uses the journal: nothing to tell.)
    note(utf8(path_) + " cannot use WAL; saving with journal mode '" + mode + "'");
  }
  return {};
}

// Renames the file and its side files to an unused name. Returns why it failed, or empty.
std::string SettingsStore::moveAside(const std::string& reason) {
  const fs::path target = unusedAsideName(path_);
  if (target.empty()) return "no free name to move " + utf8(path_) + " aside";
  for (const char* suffix : kFileSuffixes) {
    const fs::path from = withSuffix(path_, suffix);
    if (!pathExists(from)) continue;
    std::error_code ec;
    fs::rename(from, withSuffix(target, suffix), ec);
    if (ec) return "cannot move " + utf8(from) + " aside: " + ec.message();
  }
  note(utf8(path_) + " " + reason + "; moved aside to " + utf8(target) + ", starting from defaults");
  progressLost_ = true;
  return {};
}

bool SettingsStore::fileWasMoved() const {
  int moved = 0;
  return sqlite3_file_control(db_->handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// Writes every pending key in one transaction; on failure nothing is written and nothing is forgotten.
std::string SettingsStore::writePending() {
  const Database& db = *db_;
  if (db.exec("BEGIN IMMEDIATE") != SQLITE_OK) return db.error();
  for (const std::string& key : pending_) {
    const auto it = values_.find(key);
    const int rc = it == values_.end() ? db.eraseKey(key) : db.writeValue(key, it->second);
    if (rc != SQLITE_DONE) {
      std::string why = "key '" + key + "': " + db.error();
      db.rollback();
      return why;
    }
  }
  for (const auto& log : logs_) {
    if (const int rc = log->writePending(db.handle); rc != SQLITE_OK) {
      std::string why = "table " + log->table() + ": " + db.error();
      db.rollback();
      return why;
    }
  }
  // The file counts its saves in the same transaction, so it always knows how many it holds.
  const std::int32_t saves =
      fileSaves_ < std::numeric_limits<std::int32_t>::max() ? fileSaves_ + 1 : fileSaves_;
  if (db.writeValue(kSaveCountKey, saves) != SQLITE_DONE || db.exec("COMMIT") != SQLITE_OK) {
    std::string why = db.error();
    db.rollback();
    return why;
  }
  fileSaves_ = saves;
  pending_.clear();
  for (auto& log : logs_) log->markSaved();
  return checkpoint();
}

// Moves the saves from the log into the file itself and flushes both, so that damage to the log can
// never take an acknowledged save with it. The log is not emptied: the next commit starts it over,
// which costs less than cutting it to nothing every time (a save cut off there leaves a last frame
// half written over an older one, which walBreak knows for an unacknowledged write).
//
// While another program holds an older view of the file the move cannot finish. The save stays in
// the log, which the commit did not flush, so it is flushed here; then the number of saves is
// recorded beside the file (a log later found short of it lost acknowledged saves), and the move is
// retried at the next save. Committed, a save is not written again when the flush fails (logged
// rows would be doubled), but it is not acknowledged either: the reason is returned.
std::string SettingsStore::checkpoint() {
  int logFrames = 0, copiedFrames = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_->handle, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
  if (rc == SQLITE_OK && copiedFrames >= logFrames) {
    if (checkpointOwed_) note("the saves kept in the write-ahead log have reached " + utf8(path_));
    checkpointOwed_ = false;
    return {};
  }
  const bool readerInTheWay = (rc & 0xff) == SQLITE_BUSY || rc == SQLITE_OK;
  const std::string why = readerInTheWay ? "the log is in use by another reader" : db_->error();
  if (!flushFile(withSuffix(path_, "-wal"))) return "the write-ahead log cannot be flushed (" + why + ")";
  if (!checkpointOwed_) {
    note("the saved changes stay in the write-ahead log of " + utf8(path_) + " for now: " + why +
         "; moving them into the file is retried at the next save");
  }
  checkpointOwed_ = true;
  recordAcknowledgedSaves();
  return {};
}

void SettingsStore::note(const std::string& line) const {
  if (log_) log_("settings: " + line);
}

}  // namespace platform
