// Benchmarks only: what the benchmarks that measure the table engine
// against sqlite3 share. A table of the engine's layout as a sqlite3 table
// (text and date fields as TEXT, numbers as REAL) in a database in WAL
// mode, filled row by row; the number of rounds the environment asks for;
// the median of a run's figures.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/dbf/field.h"

namespace tables::bench {

inline bool sql(sqlite3* db, const std::string& text) {
  return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Makes the table `name` of `fields` in the database at path and fills it
// with `rows` rows, binding each field of each row through bind(row,
// statement, its place from 1, the field); then runs `after` (an index
// made, say) and checkpoints the log. False when a step failed.
inline bool make_sqlite_table(const std::string& path, const std::string& name, const std::vector<FieldInfo>& fields,
                              int rows, const std::function<void(int, sqlite3_stmt*, int, const FieldInfo&)>& bind,
                              const std::string& after = {}) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sql(db, "PRAGMA journal_mode=WAL") &&
            sql(db, "PRAGMA synchronous=NORMAL");
  std::string create = "CREATE TABLE " + name + "(", insert = "INSERT INTO " + name + " VALUES(";
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool text = fields[i].type == 'C' || fields[i].type == 'D';
    create += (i ? ", " : "") + fields[i].name + (text ? " TEXT" : " REAL");
    insert += i ? ", ?" : "?";
  }
  ok = ok && sql(db, create + ")") && sql(db, "BEGIN");
  sqlite3_stmt* row = nullptr;
  ok = ok && sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &row, nullptr) == SQLITE_OK;
  for (int r = 0; ok && r < rows; ++r) {
    for (size_t i = 0; i < fields.size(); ++i) bind(r, row, static_cast<int>(i) + 1, fields[i]);
    ok = sqlite3_step(row) == SQLITE_DONE && sqlite3_reset(row) == SQLITE_OK;
  }
  sqlite3_finalize(row);
  ok = ok && sql(db, "COMMIT") && (after.empty() || sql(db, after)) && sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  return sqlite3_close(db) == SQLITE_OK && ok;
}

// The rounds the variable env asks for (at least one), else `fallback`.
inline int rounds_wanted(const char* env, int fallback) {
  const char* value = std::getenv(env);
  return std::max(value ? std::atoi(value) : fallback, 1);
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace tables::bench
