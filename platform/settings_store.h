// The player's stored settings: a small typed key-value store held in memory and saved to SQLite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/row_log.h"

namespace platform {

// Reads are answered from memory, so the game may call the getters every frame. Changes stay in
// memory until save(), which writes all of them in one SQLite transaction (WAL, synchronous=FULL):
// after a crash the file holds either the previous save or the new one, never a mix.
//
// A file that is not a healthy settings database is renamed to settings.db.damaged-<UTC time>[-N]
// (never overwritten, never deleted) and the store starts from defaults in a new file. A file that
// holds nothing yet (an empty file, or a first start cut off before its layout was committed) is
// simply started afresh. A save that fails keeps every change pending in memory so the next save()
// retries it. Nothing here throws.
//
// One folder is used by one process at a time: open() takes an exclusive lock on folder/"settings.lock"
// for as long as the store stays open (the system drops it when the process dies, however it dies).
// A store whose folder is held by another process reads what the file holds and never writes,
// creates, moves or removes anything there.
//
// A file that can be read but not written (a read-only folder, file or side file) is read, from a
// private copy when SQLite cannot read it in place, and shown; only saving fails. When the file
// exists but cannot be read at all (locked, unreadable, not a regular file), the store runs in
// memory. Such changes were made without knowing what the file holds, so when the file can be read
// later, every key the file holds keeps its stored value and the change made in the dark is
// dropped; keys the file lacks are written.
//
// Every save ends with a checkpoint, so that no acknowledged save lives only in the write-ahead log.
// A checkpoint that cannot finish (another program holds a snapshot) is logged and retried at the
// next save; meanwhile the number of acknowledged saves is kept in folder/"settings.saves", and the
// file counts its own saves, so a log later found cut short of them is copied aside and reported.
// A log whose checksum chain breaks is copied aside before SQLite recovers it.
//
// File layout: table settings(key, type, int_value, text_value) with type 1 = int, 2 = float (its
// 32 IEEE bits in int_value, so it reads back bit for bit), 3 = string; the header's application_id
// marks the file as ours and user_version holds the layout version.
//
// Not thread-safe: use one store from one thread.
class SettingsStore {
 public:
  using LogFn = std::function<void(const std::string&)>;  // the engine's debug log; may be empty

  explicit SettingsStore(LogFn log = {});
  ~SettingsStore();  // closes without saving
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Closes any open file, then loads folder/"settings.db", creating the folder and file when missing.
  // Returns false when no file could be used; the store then works in memory and save() tries again.
  bool open(const std::filesystem::path& folder);
  // Closes the file and forgets every value, saved or not: call save() first to keep changes.
  void close();
  bool isOpen() const;
  // Tries to attach the file again when no file is in use (after a failed open). Returns isOpen().
  bool reconnect();
  // True while changes cannot reach the disk: no file is attached, or the last save failed.
  bool savesFailing() const;
  // True when another process holds the folder: this store shows what the file holds, saves nothing.
  bool heldByAnotherCopy() const;
  // True when the file was read but cannot be written; save() keeps trying to attach it.
  bool readOnly() const;
  // True when what the file holds is known: it was read since open(), writable or not.
  bool knowsStoredValues() const;
  // True when a change made now can be kept: the stored values are known and this process may
  // write the file (a save that fails for a moment keeps it for the next one).
  bool keepsChanges() const;
  // True when open() or a later attach found saved progress lost: a damaged or cut-short
  // write-ahead log, or a damaged file moved aside.
  bool progressLost() const;

  // A key that is missing or holds another type gives def.
  std::int32_t getInt(const std::string& key, std::int32_t def) const;
  float getFloat(const std::string& key, float def) const;
  std::string getString(const std::string& key, const std::string& def) const;
  bool hasKey(const std::string& key) const;
  // What a key holds: its type, or None when it is missing.
  enum class Type { None, Int, Float, String };
  Type typeOf(const std::string& key) const;

  // These change memory only; the key counts as pending until the next successful save().
  // Setting a key to the value (and type) it already holds changes nothing.
  void setInt(const std::string& key, std::int32_t v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);
  void deleteKey(const std::string& key);

  // Returns true when everything pending reached the disk; on failure logs one line and keeps it all.
  bool save();
  // Where the disk itself does not last (a web page's files, kept in the browser's storage):
  // called after every save that wrote the file, to make it lasting. False means the browser
  // refuses to keep it: that save, and every later one until this answers true again, counts as
  // failed (what is in memory stays, and so does the player's warning).
  std::function<bool()> makeLasting;
  std::size_t pendingCount() const;
  std::vector<std::string> keys() const;      // sorted
  const std::filesystem::path& path() const;  // folder/"settings.db", empty before open()

  // The row log kept in `table` of the same file, saved with the settings in one transaction;
  // made and loaded on first call, the same log afterwards (its columns and capacity as first
  // given). Its rows are those of the open file; close() forgets them as it forgets the settings.
  RowLog& rowLog(const std::string& table, std::vector<RowLog::Column> columns, std::size_t capacity);

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  using ValueMap = std::unordered_map<std::string, Value>;
  struct Database;
  enum class Verdict { Healthy, Missing, Empty, Damaged, Unavailable };
  enum class Lock { Held, OtherCopy, Unavailable };
  struct Check {
    Verdict verdict = Verdict::Healthy;
    std::string reason;  // completes "<file> ...", for the log
    bool busy = false;   // another connection holds the file locked
  };

  void assign(const std::string& key, Value v);
  std::string attach();
  void adoptStored(ValueMap& stored);
  Lock takeLock(std::string& why);
  void releaseLock();
  void readWithoutWriting();
  Check readInPlace(ValueMap& stored, std::int32_t& saves) const;
  Check readFromCopy(ValueMap& stored, std::int32_t& saves) const;
  Check openExisting(Database& db, ValueMap& stored, std::int32_t& saves);
  Check checkHeader() const;
  Check checkOddFiles() const;
  Check checkSideFiles() const;
  bool heldNothingYet() const;
  void keepDamagedLog();
  void checkAcknowledgedSaves(std::int32_t fileSaves);
  void recordAcknowledgedSaves();
  void removeFiles() const;
  Check loadRows(Database& db, ValueMap& stored, std::int32_t& saves) const;
  std::string createFresh(Database& db) const;
  Check configure(Database& db) const;
  std::string moveAside(const std::string& reason);
  bool fileWasMoved() const;
  std::string writePending();
  std::string checkpoint();
  void note(const std::string& line) const;

  LogFn log_;
  std::filesystem::path folder_;
  std::filesystem::path path_;
  ValueMap values_;
  std::unordered_set<std::string> pending_;  // changed or deleted since the last save
  std::unique_ptr<Database> db_;             // null while no file is attached
  bool fileRead_ = false;                    // the file's values have been loaded since open()
  bool lastSaveFailed_ = false;
  bool lastingRefused_ = false;  // the last makeLasting answered false
  int lockFd_ = -1;              // folder/"settings.lock", held while open
  bool otherCopy_ = false;       // another process holds the folder
  bool readOnly_ = false;        // read, but not attached for writing
  bool progressLost_ = false;    // saved progress was found lost
  bool checkpointOwed_ = false;  // the last save stayed in the write-ahead log
  std::int32_t fileSaves_ = 0;   // saves the attached file has acknowledged, ever
  std::vector<std::unique_ptr<RowLog>> logs_;
  // The file failed its check somewhere other than the settings table: the settings were read,
  // and each log checks its own table when it loads.
  bool damageOutsideSettings_ = false;
  void loadLogs();
  bool logsPending() const;
};

}  // namespace platform
