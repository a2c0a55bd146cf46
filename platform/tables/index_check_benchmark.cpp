// The check the register's start makes of every index it relies on: a walk
// over every entry (index_condition()), on an article table of 40,000
// records. Its index freshly built (lived:0), and one that has lived (lived:1):
// four registers sharing the table have since appended articles and changed
// article codes, 20,000 times in all, with no rebuild. Counters: the index
// pages the check read from the file (pages_read) against the file's pages
// (file_pages), and their ratio (read_ratio), which stays at most 2.
//
//   build/bin/index_check_benchmark
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace {

using namespace tables;

constexpr int kRecords = 40000;
constexpr int kWriters = 4;
constexpr int kChangesPerWriter = 5000;

std::string code(uint32_t n) {
  char text[12];
  std::snprintf(text, sizeof text, "%08u", n);
  return text;
}

// A table of kRecords articles with its index on the code, built.
void make_table(const std::string& table) {
  testkit::must(dbcreate(table, {{"ROBS_", 'C', 8, 0}, {"ROBN_", 'C', 30, 0}}));
  testkit::must(use(table));
  std::mt19937 rng(1);
  for (int i = 0; i < kRecords; ++i)
    testkit::must(append_record({{"ROBS_", code(rng() % 100000000)}, {"ROBN_", "ARTIKAL " + std::to_string(i)}}));
  testkit::must(index_on("ROBS_", table + "_S"));
  testkit::must(close_all());
}

// One register of several on the table: every other change an appended
// article, the others a new code for an article anywhere in the table.
int register_at_work(const std::string& table, unsigned seed) {
  if (!use(table, {.exclusive = false, .indexes = {table + "_S"}}).ok()) return 1;
  std::mt19937 rng(seed);
  for (int i = 0; i < kChangesPerWriter; ++i) {
    Status st = i % 2 == 0 ? append_record({{"ROBS_", code(rng() % 100000000)}, {"ROBN_", std::string("NOVI")}})
                           : go_to(1 + rng() % reccount());
    if (st.ok() && i % 2 == 1) st = replace("ROBS_", code(rng() % 100000000));
    if (st.ok()) st = commit();
    if (!st.ok()) return 2;
  }
  return close_all().ok() ? 0 : 3;
}

// The data folder, the current folder while the benchmarks run, with
// FRESH.DBF and LIVED.DBF and their indexes.
struct Folder : rt::testing::TestFolder {
  Folder() : rt::testing::TestFolder("index-check") {
    make_table("FRESH");
    make_table("LIVED");
    std::vector<testkit::ForkedChild> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([w] { return register_at_work("LIVED", static_cast<unsigned>(w + 2)); });
    for (testkit::ForkedChild& writer : writers)
      if (writer.wait() != 0) lived = false;
  }
  ~Folder() { testkit::must(close_all()); }
  rt::testing::CurrentFolder cwd{path()};
  bool lived = true;
};

Folder& folder() {
  static Folder f;
  return f;
}

void BM_StartCheckOfAnIndex(benchmark::State& state) {
  Folder& f = folder();
  const std::string table = state.range(0) == 1 ? "LIVED" : "FRESH";
  if (!f.lived) {
    state.SkipWithError("a register at work failed");
    return;
  }
  const uint64_t file_pages = std::filesystem::file_size(f.file(table + "_S.NTX")) / ntx::format::kPageSize - 1;
  uint64_t read = 0, checks = 0;
  for (auto _ : state) {
    const uint64_t before = ntx::index_pages_read();
    if (index_condition(table, table + "_S", "ROBS_") != IndexState::Fits) {
      state.SkipWithError("the check refused the index");
      return;
    }
    read += ntx::index_pages_read() - before;
    ++checks;
  }
  state.counters["file_pages"] = static_cast<double>(file_pages);
  state.counters["pages_read"] = static_cast<double>(read) / static_cast<double>(checks);
  state.counters["read_ratio"] = static_cast<double>(read) / static_cast<double>(checks * file_pages);
}
BENCHMARK(BM_StartCheckOfAnIndex)->ArgName("lived")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
