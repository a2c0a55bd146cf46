// Speed of the table engine on an article table of 100,000 records:
// appending them, INDEX ON ROBS_, 10,000 random SEEKs, a full scan in index
// order and PACK with a tenth deleted; SEEK and the scan through an exclusive
// and a shared open (shared:1). Peak memory is reported as the counter
// "peak_rss_MB" beside "table_MB".
//
//   build/bin/tables_benchmark [--benchmark_filter=Seek]
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/package/article_record.h"
#include "platform/tables/test_support.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "testing/status_checks.h"

namespace {

using namespace tables;

constexpr int kRecords = 100000;

const std::vector<FieldInfo>& kArticle = package::article_record();

// A folder of its own, the current folder while it lives; the tables are
// closed before it goes.
struct Folder : testing::TestFolder {
  ~Folder() { testkit::must(close_all()); }
};

Folder& folder() {
  static Folder f;
  return f;
}

// The article codes "00000".."99999" in a shuffled order.
const std::vector<std::string>& codes() {
  static std::vector<std::string> c = [] {
    std::vector<std::string> v;
    char buf[8];
    for (int i = 0; i < kRecords; ++i) {
      std::snprintf(buf, sizeof buf, "%05d", i);
      v.emplace_back(buf);
    }
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
  }();
  return c;
}

// Appends the articles to ARTIKLI.DBF, writing every field by name as a
// REPLACE would.
void fill(const char* table) {
  testkit::must(close_all());
  testkit::must(dbcreate(table, kArticle));
  testkit::must(use(table));
  const std::string name = "ARTIKAL ŠEĆER KOCKA "_w;
  rt::Date date = rt::Date::from_ymd(2024, 3, 15);
  for (int i = 0; i < kRecords; ++i) {
    testkit::must(append_blank());
    testkit::must(replace("GRUP_", std::string("01")));
    testkit::must(replace("ROBS_", codes()[static_cast<size_t>(i)]));
    testkit::must(replace("ROBN_", name + codes()[static_cast<size_t>(i)]));
    testkit::must(replace("ROBK_", "860" + codes()[static_cast<size_t>(i)]));
    testkit::must(replace("MERA_", std::string("KOM")));
    testkit::must(replace("TARI_", "Đ"_w));
    testkit::must(replace("PPUP_", 20.0));
    testkit::must(replace("PPAP_", 0.0));
    testkit::must(replace("CENA_FAK_", 100.0 + i % 1000));
    testkit::must(replace("CENA_NAB_", 90.5));
    testkit::must(replace("CENA_VPR_", 110.25));
    testkit::must(replace("CENA_MPR_", 132.3));
    testkit::must(replace("CENA_DEV_", 1.13));
    testkit::must(replace("ZALI_", 12.5 + i % 7));
    testkit::must(replace("DAT0_", date));
    testkit::must(replace("MAGS_", std::string("11")));
    testkit::must(replace("ZNAK_", std::string(" ")));
    testkit::must(replace("FLAG_", std::string(" ")));
    testkit::must(replace("STAT_", std::string(" ")));
    testkit::must(replace("CENA_PRO_", 0.0));
    testkit::must(replace("OSNO_AKC_", 0.0));
    testkit::must(replace("ROK_", 0.0));
    testkit::must(replace("DOBS_", std::string("0001")));
    testkit::must(replace("DOBK_", codes()[static_cast<size_t>(i)]));
    testkit::must(replace("VEZA_", std::string("")));
  }
  testkit::must(close_all());
}

void prepare(const char* table) {
  folder();
  if (!std::filesystem::exists(std::string(table) + ".DBF")) fill(table);
}

void report_memory(benchmark::State& state) {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
  state.counters["table_MB"] =
      static_cast<double>(std::filesystem::file_size(folder().file("ARTIKLI.DBF"))) / (1024.0 * 1024.0);
}

void BM_Append100k(benchmark::State& state) {
  folder();
  for (auto _ : state) fill("APPENDED");
  prepare("ARTIKLI");
  report_memory(state);
}
BENCHMARK(BM_Append100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IndexOnRobs(benchmark::State& state) {
  prepare("ARTIKLI");
  testkit::must(use("ARTIKLI"));
  for (auto _ : state) testkit::must(index_on("ROBS_", "ARTIKLI_S"));
  testkit::must(close_all());
  report_memory(state);
}
BENCHMARK(BM_IndexOnRobs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Seek10k(benchmark::State& state) {
  prepare("ARTIKLI");
  testkit::must(use("ARTIKLI"));
  if (!std::filesystem::exists("ARTIKLI_S.NTX")) testkit::must(index_on("ROBS_", "ARTIKLI_S"));
  testkit::must(close_all());
  testkit::must(use("ARTIKLI", {.exclusive = state.range(0) == 0, .indexes = {"ARTIKLI_S"}}));
  std::mt19937 rng(11);
  std::vector<std::string> wanted;
  for (int i = 0; i < 10000; ++i) wanted.push_back(codes()[rng() % kRecords]);
  int found_count = 0;
  for (auto _ : state) {
    for (const std::string& code : wanted) {
      testkit::must(seek(code));
      found_count += found();
    }
  }
  if (found_count != 10000 * static_cast<int>(state.iterations())) state.SkipWithError("a SEEK missed");
  testkit::must(close_all());
  report_memory(state);
}
BENCHMARK(BM_Seek10k)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScanInIndexOrder(benchmark::State& state) {
  prepare("ARTIKLI");
  testkit::must(use("ARTIKLI"));
  if (!std::filesystem::exists("ARTIKLI_S.NTX")) testkit::must(index_on("ROBS_", "ARTIKLI_S"));
  testkit::must(close_all());
  testkit::must(use("ARTIKLI", {.exclusive = state.range(0) == 0, .indexes = {"ARTIKLI_S"}}));
  double sum = 0;
  for (auto _ : state) {
    int n = 0;
    for (testkit::must(go_top()); !eof(); testkit::must(skip())) {
      sum += field_get(12).as_number();
      ++n;
    }
    if (n != kRecords) state.SkipWithError("the scan missed records");
  }
  benchmark::DoNotOptimize(sum);
  testkit::must(close_all());
  report_memory(state);
}
BENCHMARK(BM_ScanInIndexOrder)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PackTenthDeleted(benchmark::State& state) {
  prepare("ARTIKLI");
  for (auto _ : state) {
    state.PauseTiming();
    testkit::must(close_all());
    std::filesystem::copy_file("ARTIKLI.DBF", "PACKED.DBF", std::filesystem::copy_options::overwrite_existing);
    testkit::must(use("PACKED"));
    testkit::must(index_on("ROBS_", "PACKED_S"));
    for (uint32_t n = 1; n <= kRecords; n += 10) {
      testkit::must(go_to(n));
      testkit::must(delete_record());
    }
    testkit::must(go_top());
    state.ResumeTiming();
    testkit::must(pack());
    if (reccount() != kRecords - kRecords / 10) state.SkipWithError("PACK kept the wrong records");
  }
  testkit::must(close_all());
  report_memory(state);
}
BENCHMARK(BM_PackTenthDeleted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
