/*
 * Keeps a bounded queue of numeric rows in step with an SQLite table. The last `pending_` entries
 * of `rows_` are the ones the table does not hold yet, and appending, loading and saving all rely
 * on that split. Loading checks the table, recreates it if needed and puts its rows in front of
 * the unsaved tail. Saving inserts just that tail and trims the table, so `load` has to have made
 * the table first.
 */
#include "platform/row_log.h"

#include <sqlite3.h>

#include <memory>
#include <utility>

namespace platform {

namespace {

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Bad SQL or a missing table leaves `raw` null, so callers test the result before using it.
Statement prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  return Statement(raw);
}

std::string quoted(const std::string& name) { return '"' + name + '"'; }

// The first column of the first row as text; empty when there is none or the query fails.
std::string firstText(sqlite3* db, const std::string& sql) {
  Statement s = prepare(db, sql);
  if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return {};
  // SQLite owns this text and frees it with the statement, so it is copied into the returned
  // string before `s` goes.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
  return text ? text : "";
}

}  // namespace

RowLog::RowLog(std::string table, std::vector<Column> columns, std::size_t capacity)
    : table_(std::move(table)), columns_(std::move(columns)), capacity_(capacity == 0 ? 1 : capacity) {}

void RowLog::append(Row row) {
  row.resize(columns_.size(), 0.0);
  rows_.push_back(std::move(row));
  // Once every kept row is unsaved, the row dropped below is an unsaved one too, so the count
  // stops at the capacity. `pending_` must never exceed `rows_.size()`, because other methods step
  // back that far from the end.
  if (pending_ < capacity_) ++pending_;
  while (rows_.size() > capacity_) rows_.pop_front();
}

// `load` compares this text with the stored one character by character, so even a change of
// spacing here makes it drop existing tables.
std::string RowLog::createStatement() const {
  std::string sql = "CREATE TABLE " + quoted(table_) + "(id INTEGER PRIMARY KEY";
  for (const Column& c : columns_)
    sql += ", " + quoted(c.name) + (c.kind == Kind::Integer ? " INTEGER" : " REAL") + " NOT NULL";
  return sql + ")";
}

void RowLog::forgetSaved() {
  rows_.erase(rows_.begin(), rows_.end() - static_cast<std::ptrdiff_t>(pending_));
}

std::string RowLog::load(sqlite3* db, bool suspect) {
  std::deque<Row> unsaved(rows_.end() - static_cast<std::ptrdiff_t>(pending_), rows_.end());
  const std::string stored =
      firstText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = '" + table_ + "'");
  std::string problem;
  std::deque<Row> found;
  // An empty `stored` means there is no table yet, which is no problem: it is simply created
  // further down.
  if (!stored.empty() && stored != createStatement()) {
    problem = "has a layout this build does not write";
  } else if (!stored.empty() && suspect &&
             firstText(db, "PRAGMA quick_check(" + quoted(table_) + ")") != "ok") {
    problem = "fails its integrity check";
  } else if (!stored.empty()) {
    std::string sql = "SELECT id";
    for (const Column& c : columns_) sql += ", " + quoted(c.name);
    // The statement ends with this branch, before the DROP TABLE below, which SQLite refuses while
    // a SELECT on the table is still open.
    Statement s = prepare(db, sql + " FROM " + quoted(table_) + " ORDER BY id");
    int rc = s ? SQLITE_ROW : SQLITE_ERROR;
    const int n = static_cast<int>(columns_.size());
    while (problem.empty() && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      Row row(columns_.size());
      for (int i = 0; i < n; ++i) {
        const int type = sqlite3_column_type(s.get(), i + 1);
        const bool integer = columns_[static_cast<std::size_t>(i)].kind == Kind::Integer;
        // A real column also accepts a stored integer; NULL, text and blobs fail in either kind.
        if (type != SQLITE_INTEGER && (integer || type != SQLITE_FLOAT)) {
          problem = "holds a row whose " + columns_[static_cast<std::size_t>(i)].name + " is not a number";
          break;
        }
        row[static_cast<std::size_t>(i)] = integer ? static_cast<double>(sqlite3_column_int64(s.get(), i + 1))
                                                   : sqlite3_column_double(s.get(), i + 1);
      }
      // After a bad value this pushes a half-filled row, which does no harm because `found` is
      // cleared once `problem` is set.
      found.push_back(std::move(row));
      if (found.size() > capacity_) found.pop_front();
    }
    if (problem.empty() && rc != SQLITE_DONE)
      problem = std::string("cannot be read (") + sqlite3_errmsg(db) + ")";
  }
  std::string line;
  if (!problem.empty()) {
    found.clear();
    // A table whose pages are damaged may not let itself be dropped: then its entry goes from the
    // schema and VACUUM rebuilds the file without the pages it leaves behind.
    if (sqlite3_exec(db, ("DROP TABLE " + quoted(table_)).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      // VACUUM cannot run inside a transaction, so `load` must be called outside one.
      sqlite3_exec(db,
                   ("PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE tbl_name = '" + table_ +
                    "'; PRAGMA writable_schema = OFF; VACUUM;")
                       .c_str(),
                   nullptr, nullptr, nullptr);
    }
    line = "the table " + table_ + " " + problem + "; it was dropped and starts afresh, the settings stay";
  }
  if (stored.empty() || !problem.empty()) {
    if (sqlite3_exec(db, createStatement().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      line += (line.empty() ? "" : "; ") + std::string("the table ") + table_ +
              " cannot be created: " + sqlite3_errmsg(db);
  }
  // With capacity 3, three rows in the file and two unsaved, the five are cut to the file's newest
  // row followed by both unsaved ones.
  rows_ = std::move(found);
  for (Row& r : unsaved) rows_.push_back(std::move(r));
  while (rows_.size() > capacity_) rows_.pop_front();
  if (pending_ > rows_.size()) pending_ = rows_.size();
  return line;
}

// Leaves `pending_` alone; `markSaved` clears it, so rows stay pending if the transaction fails.
int RowLog::writePending(sqlite3* db) const {
  if (pending_ == 0) return SQLITE_OK;
  std::string sql = "INSERT INTO " + quoted(table_) + "(";
  std::string marks;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    sql += (i ? ", " : "") + quoted(columns_[i].name);
    marks += i ? ", ?" : "?";
  }
  Statement insert = prepare(db, sql + ") VALUES(" + marks + ")");
  if (!insert) return sqlite3_errcode(db);
  for (auto it = rows_.end() - static_cast<std::ptrdiff_t>(pending_); it != rows_.end(); ++it) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      const double v = (*it)[i];
      if (columns_[i].kind == Kind::Integer)
        sqlite3_bind_int64(insert.get(), at, static_cast<sqlite3_int64>(v));
      else
        sqlite3_bind_double(insert.get(), at, v);
    }
    const int rc = sqlite3_step(insert.get());
    // A statement must be reset before it can take new values, hence `rc` is kept first.
    sqlite3_reset(insert.get());
    if (rc != SQLITE_DONE) return rc;
  }
  // SQLite numbers new rows from the highest id up: with capacity 100 and a highest id of 250, ids
  // up to 150 go and 151 to 250 stay.
  const std::string trim = "DELETE FROM " + quoted(table_) + " WHERE id <= (SELECT max(id) FROM " +
                           quoted(table_) + ") - " + std::to_string(capacity_);
  return sqlite3_exec(db, trim.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace platform
