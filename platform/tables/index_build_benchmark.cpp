// The start's step that builds an item table's indexes again (by receipt
// number and by date): another program appended 1,000 rows without them,
// so the start's check of each finds it lacking rows, and the table's
// indexes are built again together; against sqlite3's CREATE INDEX of the
// same two keys on the same rows, each in a process of its own (made by
// fork, alternating which goes first), on 1,000,000 and 3,000,000 rows
// (rows:). The sqlite3 database is in WAL mode with synchronous=NORMAL, as
// a register's would be.
//
// Counters, medians of the rounds (KASA_BUILD_ROUNDS, 5 unless said):
// engine_cpu_ms and sqlite_cpu_ms (user and system time the kernel counted
// for the process), cpu_ratio (the engine's over sqlite3's, round by round),
// the same on the clock (wall_ratio), and each side's peak memory
// (engine_peak_MB, sqlite_peak_MB) beside that of a process made the same
// way that does nothing (idle_peak_MB). The indexes built are checked
// whole afterwards (every entry in order, every record there).
//
//   build/bin/index_build_benchmark [--benchmark_filter=rows:1000000]
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/package/document_records.h"
#include "platform/tables/sqlite_anchor.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "runtime/date.h"
#include "runtime/xbase_date.h"
#include "runtime/folder_fixture.h"

namespace {

using namespace tables;

// What a process spent; cpu_ms negative when its work failed.
struct Spent {
  double cpu_ms = -1, wall_ms = 0, peak_mb = 0;
};

double ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Runs work in a child made by fork: what the kernel counted for it.
Spent in_a_process(const std::function<bool()>& work) {
  Spent spent;
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  rusage ru{};
  if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return spent;
  spent.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  spent.cpu_ms = ms(ru.ru_utime) + ms(ru.ru_stime);
  spent.peak_mb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  return spent;
}

std::string receipt_number(int row) {
  char text[16];
  std::snprintf(text, sizeof text, "%08d", row / 5 + 1);
  return text;
}

rt::Date sale_date(int row) { return rt::Date::from_ymd(2024, 1 + row % 12, 1 + row % 28); }
std::string article_code(int row) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", row % 100000 + 1);
  return text;
}

// An item table of `rows` rows, a receipt of five items after another.
bool make_items(const std::string& table, int rows) {
  if (!dbcreate(table, package::item_record()).ok() || !use(table).ok()) return false;
  bool ok = true;
  for (int i = 0; ok && i < rows; ++i) {
    ok = append_blank().ok() && replace("BRJ0_", receipt_number(i)).ok() && replace("DAT0_", sale_date(i)).ok() &&
         replace("ROBS_", article_code(i)).ok() && replace("KOLI_", 1.0 + i % 3).ok();
  }
  return close_all().ok() && ok;
}

// The same rows in a sqlite3 table: text fields as their text, numbers as
// numbers, blank fields empty or zero.
bool make_sqlite_items(const std::string& path, int rows) {
  return bench::make_sqlite_table(path, "items", package::item_record(), rows,
                                  [](int r, sqlite3_stmt* row, int at, const FieldInfo& field) {
                                    const std::string& name = field.name;
                                    if (name == "BRJ0_")
                                      sqlite3_bind_text(row, at, receipt_number(r).c_str(), -1, SQLITE_TRANSIENT);
                                    else if (name == "DAT0_")
                                      sqlite3_bind_text(row, at, rt::dtos(sale_date(r)).c_str(), -1, SQLITE_TRANSIENT);
                                    else if (name == "ROBS_")
                                      sqlite3_bind_text(row, at, article_code(r).c_str(), -1, SQLITE_TRANSIENT);
                                    else if (name == "KOLI_")
                                      sqlite3_bind_double(row, at, 1.0 + r % 3);
                                    else if (field.type == 'C' || field.type == 'D')
                                      sqlite3_bind_text(row, at, "", 0, SQLITE_STATIC);
                                    else
                                      sqlite3_bind_double(row, at, 0);
                                  });
}

const std::vector<IndexDef> kItemIndexes = {{.file = "ITEMS_B", .key = "BRJ0_"}, {.file = "ITEMS_D", .key = "DAT0_"}};

// The start's step: each index checked, found lacking rows, and the
// table's indexes built again, the table held alone.
bool engine_build() {
  for (const IndexDef& ix : kItemIndexes)
    if (index_condition("ITEMS", ix.file, ix.key) != IndexState::Incomplete) return false;
  return use("ITEMS", {.exclusive = true}).ok() && index_on_all(kItemIndexes).ok() && commit_all().ok() &&
         close_all().ok();
}

// The indexes built, then rows appended without them (another program's),
// the indexes as they are then kept beside them (STALE_*) for each round.
bool make_stale_indexes() {
  if (!use("ITEMS", {.exclusive = true}).ok() || !index_on_all(kItemIndexes).ok() || !close_all().ok()) return false;
  if (!use("ITEMS", {.exclusive = true}).ok()) return false;
  bool ok = true;
  for (int i = 0; ok && i < 1000; ++i)
    ok = append_blank().ok() && replace("BRJ0_", std::string("99999999")).ok() && replace("DAT0_", sale_date(i)).ok();
  ok = close_all().ok() && ok;
  for (const IndexDef& ix : kItemIndexes)
    std::filesystem::copy_file(ix.file + ".NTX", "STALE_" + ix.file + ".NTX",
                               std::filesystem::copy_options::overwrite_existing);
  return ok;
}

void put_stale_indexes_back() {
  for (const IndexDef& ix : kItemIndexes)
    std::filesystem::copy_file("STALE_" + ix.file + ".NTX", ix.file + ".NTX",
                               std::filesystem::copy_options::overwrite_existing);
}

bool sqlite_build(const std::string& path) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && bench::sql(db, "PRAGMA synchronous=NORMAL") &&
                  bench::sql(db, "CREATE INDEX items_b ON items(BRJ0_)") &&
                  bench::sql(db, "CREATE INDEX items_d ON items(DAT0_)");
  return sqlite3_close(db) == SQLITE_OK && ok;
}

bool sqlite_drop(const std::string& path) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && bench::sql(db, "DROP INDEX items_b") &&
                  bench::sql(db, "DROP INDEX items_d") && bench::sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  return sqlite3_close(db) == SQLITE_OK && ok;
}

void BM_ItemIndexesBuiltAgain(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  rt::testing::TestFolder folder("index-build");
  rt::testing::CurrentFolder cwd(folder.path());
  const std::string db = folder.file("items.db");
  if (!make_items("ITEMS", rows) || !make_stale_indexes() || !make_sqlite_items(db, rows + 1000)) {
    state.SkipWithError("the rows were not written");
    return;
  }
  std::vector<Spent> engine, anchor, idle;
  std::vector<double> cpu_ratios, wall_ratios;
  for (auto _ : state) {
    for (int round = 0; round < bench::rounds_wanted("KASA_BUILD_ROUNDS", 5); ++round) {
      put_stale_indexes_back();
      Spent e, s;
      if (round % 2 == 0) {
        e = in_a_process(engine_build);
        s = in_a_process([&db] { return sqlite_build(db); });
      } else {
        s = in_a_process([&db] { return sqlite_build(db); });
        e = in_a_process(engine_build);
      }
      idle.push_back(in_a_process([] { return true; }));
      if (e.cpu_ms < 0 || s.cpu_ms < 0 || !sqlite_drop(db)) {
        state.SkipWithError("a build failed");
        return;
      }
      engine.push_back(e);
      anchor.push_back(s);
      cpu_ratios.push_back(e.cpu_ms / s.cpu_ms);
      wall_ratios.push_back(e.wall_ms / s.wall_ms);
    }
  }
  for (const IndexDef& ix : kItemIndexes) {
    if (index_condition("ITEMS", ix.file, ix.key) != IndexState::Fits) {
      state.SkipWithError("a built index does not fit its table");
      return;
    }
  }
  auto each = [](const std::vector<Spent>& runs, double Spent::*field) {
    std::vector<double> v;
    for (const Spent& r : runs) v.push_back(r.*field);
    return bench::median(v);
  };
  state.counters["engine_cpu_ms"] = each(engine, &Spent::cpu_ms);
  state.counters["sqlite_cpu_ms"] = each(anchor, &Spent::cpu_ms);
  state.counters["cpu_ratio"] = bench::median(cpu_ratios);
  state.counters["ratio_min"] = *std::min_element(cpu_ratios.begin(), cpu_ratios.end());
  state.counters["ratio_max"] = *std::max_element(cpu_ratios.begin(), cpu_ratios.end());
  state.counters["wall_ratio"] = bench::median(wall_ratios);
  state.counters["engine_peak_MB"] = each(engine, &Spent::peak_mb);
  state.counters["sqlite_peak_MB"] = each(anchor, &Spent::peak_mb);
  state.counters["idle_peak_MB"] = each(idle, &Spent::peak_mb);
}
BENCHMARK(BM_ItemIndexesBuiltAgain)
    ->ArgName("rows")
    ->Arg(1000000)
    ->Arg(3000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
