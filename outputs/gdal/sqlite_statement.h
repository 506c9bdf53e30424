#pragma once
// A prepared SQLite statement, finalized when it goes, and a statement run
// once: what a failure says is SQLite's own message.
#include <sqlite3.h>

#include <string>

namespace karven::gis {

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepare(sqlite3* db, const std::string& sql, std::string& failed) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr) == SQLITE_OK) {
      return true;
    }
    failed = sqlite3_errmsg(db);
    return false;
  }
  // Steps a statement that gives no rows, then makes it ready for the next values.
  bool run(sqlite3* db, std::string& failed) {
    const int step = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    if (step == SQLITE_DONE) return true;
    failed = sqlite3_errmsg(db);
    return false;
  }
  void reset() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

inline bool execute(sqlite3* db, const std::string& sql, std::string& failed) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  failed = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

}  // namespace karven::gis
