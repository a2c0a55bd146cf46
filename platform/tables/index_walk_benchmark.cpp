// A walk over an article table in index order, as a report or a price list
// walks it: the table opened with its index by code, every record read in
// the index's order (a price taken from each), closed; against sqlite3's
// `SELECT * ... ORDER BY` of the same rows through an index on the same
// key, opened, stepped and closed the same way (WAL mode, its defaults
// otherwise). In turn, in this process, on 100,000 and 1,000,000 articles
// (rows:) whose codes were written in a shuffled order (sorted:0) or in the
// order of the codes (sorted:1), through an exclusive open and through a
// shared one (shared:).
//
// Counters, medians of the rounds (KASA_WALK_ROUNDS, 15 unless said):
// engine_cpu_ms and sqlite_cpu_ms for one walk, and cpu_ratio, the
// engine's over sqlite3's round by round.
//
//   build/bin/index_walk_benchmark
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/package/article_record.h"
#include "platform/tables/sqlite_anchor.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"

namespace {

using namespace tables;

constexpr int kCodes = 100000;

double cpu_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The article codes of `rows` articles, "00000".."99999" again and again,
// shuffled or in order.
std::vector<std::string> codes(int rows, bool sorted) {
  std::vector<std::string> v;
  char text[16];
  for (int i = 0; i < rows; ++i) {
    const int64_t n = sorted ? static_cast<int64_t>(i) * kCodes / rows : i % kCodes;
    std::snprintf(text, sizeof text, "%05d", static_cast<int>(n));
    v.emplace_back(text);
  }
  if (!sorted) std::shuffle(v.begin(), v.end(), std::mt19937(7));
  return v;
}

double price(int i) { return 100.0 + i % 1000; }

bool make_articles(const std::string& table, const std::vector<std::string>& code) {
  bool ok = dbcreate(table, package::article_record()).ok() && use(table).ok();
  for (int i = 0; ok && i < static_cast<int>(code.size()); ++i) {
    ok = append_blank().ok() && replace("GRUP_", std::string("01")).ok() && replace("ROBS_", code[i]).ok() &&
         replace("ROBN_", "ARTIKAL " + code[i]).ok() && replace("ROBK_", "860" + code[i]).ok() &&
         replace("MERA_", std::string("KOM")).ok() && replace("PPUP_", 20.0).ok() &&
         replace("CENA_MPR_", price(i)).ok() && replace("ZALI_", 12.5 + i % 7).ok() &&
         replace("DAT0_", rt::Date::from_ymd(2024, 3, 15)).ok();
  }
  ok = ok && index_on("ROBS_", table + "_S").ok();
  return close_all().ok() && ok;
}

// The same rows: texts as their text, numbers as numbers, blank fields
// empty or zero; the index on the code.
bool make_sqlite_articles(const std::string& path, const std::vector<std::string>& code) {
  return bench::make_sqlite_table(
      path, "articles", package::article_record(), static_cast<int>(code.size()),
      [&code](int r, sqlite3_stmt* row, int at, const FieldInfo& field) {
        const std::string& name = field.name;
        if (field.type == 'C' || field.type == 'D') {
          const std::string text = name == "GRUP_"   ? "01"
                                   : name == "ROBS_" ? code[r]
                                   : name == "ROBN_" ? "ARTIKAL " + code[r]
                                   : name == "ROBK_" ? "860" + code[r]
                                   : name == "MERA_" ? "KOM"
                                   : name == "DAT0_" ? "20240315"
                                                     : "";
          sqlite3_bind_text(row, at, text.c_str(), -1, SQLITE_TRANSIENT);
        } else {
          sqlite3_bind_double(row, at,
                              name == "CENA_MPR_" ? price(r)
                              : name == "ZALI_"   ? 12.5 + r % 7
                              : name == "PPUP_"   ? 20.0
                                                  : 0.0);
        }
      },
      "CREATE INDEX articles_s ON articles(ROBS_)");
}

// One walk of each; the sum of the prices, or -1 when it failed.
double engine_walk(const std::string& table, bool shared, int rows) {
  if (!use(table, {.exclusive = !shared, .indexes = {table + "_S"}}).ok()) return -1;
  const int field = fieldpos("CENA_MPR_");
  double sum = 0;
  int n = 0;
  Status st;
  for (st = go_top(); st.ok() && !eof(); st = skip()) {
    sum += field_get(field).as_number();
    ++n;
  }
  return close_all().ok() && st.ok() && n == rows ? sum : -1;
}

double sqlite_walk(const std::string& path, int rows) {
  sqlite3* db = nullptr;
  sqlite3_stmt* walk = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT * FROM articles ORDER BY ROBS_", -1, &walk, nullptr) == SQLITE_OK;
  double sum = 0;
  int n = 0;
  int step = SQLITE_ROW;
  while (ok && (step = sqlite3_step(walk)) == SQLITE_ROW) {
    sum += sqlite3_column_double(walk, 11);
    ++n;
  }
  sqlite3_finalize(walk);
  ok = sqlite3_close(db) == SQLITE_OK && ok && step == SQLITE_DONE && n == rows;
  return ok ? sum : -1;
}

void BM_WalkInIndexOrder(benchmark::State& state) {
  const bool shared = state.range(0) == 1, sorted = state.range(1) == 1;
  const int rows = static_cast<int>(state.range(2));
  rt::testing::TestFolder folder("index-walk");
  rt::testing::CurrentFolder cwd(folder.path());
  const std::vector<std::string> code = codes(rows, sorted);
  const std::string db = folder.file("articles.db");
  if (!make_articles("ARTICLES", code) || !make_sqlite_articles(db, code)) {
    state.SkipWithError("the articles were not written");
    return;
  }
  std::vector<double> engine, anchor, ratios;
  for (auto _ : state) {
    for (int round = 0; round < bench::rounds_wanted("KASA_WALK_ROUNDS", 15); ++round) {
      double e = 0, s = 0, e_sum = 0, s_sum = 0;
      for (int side = 0; side < 2; ++side) {
        const bool engine_side = (side == 0) == (round % 2 == 0);
        const double started = cpu_ms();
        const double sum = engine_side ? engine_walk("ARTICLES", shared, rows) : sqlite_walk(db, rows);
        (engine_side ? e : s) = cpu_ms() - started;
        (engine_side ? e_sum : s_sum) = sum;
      }
      if (e_sum < 0 || s_sum < 0 || e_sum != s_sum) {
        state.SkipWithError("a walk failed or read other prices");
        return;
      }
      engine.push_back(e);
      anchor.push_back(s);
      ratios.push_back(e / s);
    }
  }
  state.counters["engine_cpu_ms"] = bench::median(engine);
  state.counters["sqlite_cpu_ms"] = bench::median(anchor);
  state.counters["cpu_ratio"] = bench::median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_WalkInIndexOrder)
    ->ArgNames({"shared", "sorted", "rows"})
    ->ArgsProduct({{0, 1}, {0, 1}, {100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
