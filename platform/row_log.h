// A log of rows kept in a table of its own inside the settings file, beside the settings.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

// Rows appended here wait in memory and reach the file with the settings store's next save, in
// the same transaction as the settings, so that a crash keeps both or neither. Only the newest
// `capacity` rows are kept: older ones are dropped in that same transaction. Every kept row is
// held in memory, so reading the log never touches the disk.
//
// Every value is a double: integers stay exact up to 2^53, floats widen without loss. A column
// of integers is stored as INTEGER, so the file reads naturally in any SQLite tool.
//
// A table that is not the one this log writes (another layout, values that are not numbers, or
// pages that fail their check) is dropped and started afresh with a log line; the settings
// beside it are never touched by that.
class RowLog {
 public:
  enum class Kind { Integer, Real };
  struct Column {
    std::string name;
    Kind kind = Kind::Real;
  };
  using Row = std::vector<double>;  // one value per column, in the columns' order

  RowLog(std::string table, std::vector<Column> columns, std::size_t capacity);

  const std::string& table() const { return table_; }
  const std::vector<Column>& columns() const { return columns_; }
  std::size_t capacity() const { return capacity_; }

  // Adds a row after the newest (short rows are filled with 0, long ones cut); it waits for the
  // store's next save. The oldest row goes when the log is full.
  void append(Row row);
  // Oldest first; the rows not yet saved are the newest ones.
  const std::deque<Row>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  std::size_t pendingCount() const { return pending_; }

  // The statement that makes this log's table; compared with the file's to know it is ours.
  std::string createStatement() const;

 private:
  friend class SettingsStore;
  // On the store's open connection. `load` replaces the saved rows by the file's, keeping the
  // unsaved ones after them; it answers a line for the log when the table had to be started
  // afresh (empty otherwise). `suspect` says the file failed a check outside the settings.
  std::string load(sqlite3* db, bool suspect);
  // Inside the store's open transaction: the unsaved rows, then the trim. SQLITE_OK or the error.
  int writePending(sqlite3* db) const;
  void markSaved() { pending_ = 0; }
  void forgetSaved();

  std::string table_;
  std::vector<Column> columns_;
  std::size_t capacity_;
  std::deque<Row> rows_;
  std::size_t pending_ = 0;
};

}  // namespace platform
