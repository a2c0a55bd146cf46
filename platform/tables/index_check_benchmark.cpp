// The check the register's start makes of every index it relies on: a walk
// over every entry (index_condition()), on indexes that have lived, each
// against the same table's index built again (the start after a rebuild),
// checked in turn. Lives (shape:):
//   1  random: a table of 100,000 items whose receipt-number index went
//      through 1,000,000 changes at random places (nine of ten a record's
//      key changed, one an appended record), with no rebuild;
//   2  in order: a year of sales, 1,000,000 items appended one by one, in
//      the order of their receipt numbers and dates, to a table whose two
//      indexes were kept current all along (the index by date is checked);
//   3  shared: four registers on one table of 100,000 articles, each
//      changing article codes and appending articles 25,000 times through
//      shared opens at once.
// Counters: the medians of the lived check's CPU (lived_cpu_ms) and of the
// rebuilt one's (rebuilt_cpu_ms) and their ratio check by check
// (cpu_ratio), and of the lived check the index pages read (pages_read)
// against the file's pages (file_pages, read_ratio) and the lock calls of
// the kernel it made (lock_calls, pages_per_lock_call), both the same in
// every run.
//
//   build/bin/index_check_benchmark [--benchmark_filter=shape:1]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "runtime/date.h"
#include "runtime/folder_fixture.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace {

using namespace tables;

const std::vector<FieldInfo> kItem = {
    {"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"ROBS_", 'C', 8, 0}, {"ROBN_", 'C', 30, 0}, {"KOLI_", 'N', 13, 3}};

std::string code(uint32_t n) {
  char text[12];
  std::snprintf(text, sizeof text, "%08u", n);
  return text;
}

// An index that has lived and its twin: the same table copied, its index
// built again.
struct Lived {
  std::string table, index, key;
  std::string twin, twin_index;
};

// Copies the table and builds the copy's index again (the twin).
Lived with_twin(const std::string& table, const std::string& index, const std::string& key) {
  Lived l{table, index, key, table + "_R", table + "_R" + index.substr(table.size())};
  std::filesystem::copy_file(table + ".DBF", l.twin + ".DBF", std::filesystem::copy_options::overwrite_existing);
  testkit::must(use(l.twin));
  testkit::must(index_on(key, l.twin_index));
  testkit::must(close_all());
  return l;
}

// 1: 1,000,000 changes at random places of a table of 100,000 items.
Lived random_life() {
  testkit::must(dbcreate("RND", kItem));
  testkit::must(use("RND"));
  std::mt19937 rng(1);
  for (int i = 0; i < 100000; ++i) {
    testkit::must(append_blank());
    testkit::must(replace("BRJ0_", code(rng() % 100000000)));
  }
  testkit::must(index_on("BRJ0_", "RND_B"));
  for (int i = 0; i < 1000000; ++i) {
    if (i % 10 == 9) {
      testkit::must(append_blank());
    } else {
      testkit::must(go_to(1 + rng() % reccount()));
    }
    testkit::must(replace("BRJ0_", code(rng() % 100000000)));
  }
  testkit::must(close_all());
  return with_twin("RND", "RND_B", "BRJ0_");
}

// 2: a year of sales in order, both indexes kept current.
Lived year_in_order() {
  testkit::must(dbcreate("YEAR", kItem));
  testkit::must(use("YEAR"));
  testkit::must(index_on("BRJ0_", "YEAR_B"));
  testkit::must(index_on("DAT0_", "YEAR_D"));
  testkit::must(close_all());
  testkit::must(use("YEAR", {.indexes = {"YEAR_B", "YEAR_D"}}));
  for (int i = 0; i < 1000000; ++i) {
    testkit::must(append_blank());
    testkit::must(replace("BRJ0_", code(static_cast<uint32_t>(i / 5 + 1))));
    testkit::must(replace("DAT0_", rt::Date{rt::Date::from_ymd(2024, 1, 1).jdn + i / 2740}));
    testkit::must(replace("ROBS_", code(static_cast<uint32_t>(i % 5000))));
  }
  testkit::must(close_all());
  return with_twin("YEAR", "YEAR_D", "DAT0_");
}

// One register of four on the table: every other change an appended
// article, the others a new code for an article anywhere in the table.
int register_at_work(unsigned seed) {
  if (!use("SHR", {.exclusive = false, .indexes = {"SHR_S"}}).ok()) return 1;
  std::mt19937 rng(seed);
  for (int i = 0; i < 25000; ++i) {
    Status st = i % 2 == 0 ? append_record({{"ROBS_", code(rng() % 100000000)}, {"ROBN_", std::string("NOVI")}})
                           : go_to(1 + rng() % reccount());
    if (st.ok() && i % 2 == 1) st = replace("ROBS_", code(rng() % 100000000));
    if (st.ok()) st = commit();
    if (!st.ok()) return 2;
  }
  return close_all().ok() ? 0 : 3;
}

// 3: four registers at work at once on 100,000 articles.
Lived shared_life() {
  testkit::must(dbcreate("SHR", kItem));
  testkit::must(use("SHR"));
  std::mt19937 rng(2);
  for (int i = 0; i < 100000; ++i)
    testkit::must(append_record({{"ROBS_", code(rng() % 100000000)}, {"ROBN_", "ARTIKAL " + std::to_string(i)}}));
  testkit::must(index_on("ROBS_", "SHR_S"));
  testkit::must(close_all());
  std::vector<testkit::ForkedChild> writers;
  for (unsigned w = 0; w < 4; ++w) writers.emplace_back([w] { return register_at_work(w + 3); });
  for (testkit::ForkedChild& writer : writers) testkit::must(writer.wait() == 0, "a register at work");
  return with_twin("SHR", "SHR_S", "ROBS_");
}

// The folder of the lived tables, the current folder while the benchmarks
// run; each life is lived once, when first asked for.
struct Folder : rt::testing::TestFolder {
  Folder() : rt::testing::TestFolder("index-check") {}
  ~Folder() { testkit::must(close_all()); }
  rt::testing::CurrentFolder cwd{path()};
};

Folder& folder() {
  static Folder f;
  return f;
}

const Lived& life(int shape) {
  folder();
  static std::vector<std::unique_ptr<Lived>> lives(4);
  if (!lives[static_cast<size_t>(shape)])
    lives[static_cast<size_t>(shape)] = std::make_unique<Lived>(shape == 1   ? random_life()
                                                                : shape == 2 ? year_in_order()
                                                                             : shared_life());
  return *lives[static_cast<size_t>(shape)];
}

double cpu_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_StartCheckOfALivedIndex(benchmark::State& state) {
  const Lived& l = life(static_cast<int>(state.range(0)));
  std::vector<double> lived, rebuilt, ratios;
  uint64_t pages = 0, calls = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool first_lived = lived.size() % 2 == 0;
      double spent[2];
      for (int side = 0; side < 2; ++side) {
        const bool is_lived = (side == 0) == first_lived;
        const uint64_t pages_before = ntx::index_pages_read(), calls_before = lock_calls();
        const double started = cpu_ms();
        const IndexState st =
            is_lived ? index_condition(l.table, l.index, l.key) : index_condition(l.twin, l.twin_index, l.key);
        spent[is_lived ? 0 : 1] = cpu_ms() - started;
        if (is_lived) {
          pages = ntx::index_pages_read() - pages_before;
          calls = lock_calls() - calls_before;
        }
        if (st != IndexState::Fits) {
          state.SkipWithError("the check refused an index");
          return;
        }
      }
      lived.push_back(spent[0]);
      rebuilt.push_back(spent[1]);
      ratios.push_back(spent[0] / spent[1]);
    }
  }
  const double file_pages =
      static_cast<double>(std::filesystem::file_size(folder().file(l.index + ".NTX")) / ntx::format::kPageSize - 1);
  state.counters["lived_cpu_ms"] = median(lived);
  state.counters["rebuilt_cpu_ms"] = median(rebuilt);
  state.counters["cpu_ratio"] = median(ratios);
  state.counters["file_pages"] = file_pages;
  state.counters["pages_read"] = static_cast<double>(pages);
  state.counters["read_ratio"] = static_cast<double>(pages) / file_pages;
  state.counters["lock_calls"] = static_cast<double>(calls);
  state.counters["pages_per_lock_call"] = calls ? file_pages / static_cast<double>(calls) : 0;
}
BENCHMARK(BM_StartCheckOfALivedIndex)->ArgName("shape")->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
