// Speed of the index alone, on 100,000 article codes (the 5-byte ROBS_ key):
// a build, 10,000 seeks, a walk in key order, 1,000 inserts; the argument 1
// opens the index exclusively, 0 shared (another program may change it).
// Run: build the ntx_benchmark target and start it (it works in /tmp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_test_support.h"
#include "testing/status_checks.h"

namespace tables::ntx {
namespace {

constexpr int kRecords = 100000;

struct Fixture {
  Fixture() {
    fields = {{"ROBS_", 'C', 5, 0, 1}};
    testkit::must(KeyExpr::compile("ROBS_", fields, expr));
    std::mt19937 rng(1);
    for (int i = 0; i < kRecords; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "%05u", static_cast<unsigned>(rng() % 100000));
      entries.emplace_back(code, static_cast<uint32_t>(i + 1));
    }
  }
  std::vector<KeyField> fields;
  KeyExpr expr;
  ntx::testing::Entries entries;
  ntx::testing::TempDir dir;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Create100k(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    NtxFile ntx;
    if (!ntx.create(f.dir.file("B.NTX"), f.expr, false, false, f.entries).ok()) state.SkipWithError("create");
  }
}
BENCHMARK(BM_Create100k)->Unit(benchmark::kMillisecond);

void BM_Seek10k(benchmark::State& state) {
  Fixture& f = fixture();
  NtxFile ntx;
  testkit::must(ntx.create(f.dir.file("S.NTX"), f.expr, false, false, f.entries, {.exclusive = state.range(0) == 1}));
  std::mt19937 rng(2);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(ntx.seek(f.entries[rng() % kRecords].first));
  }
}
BENCHMARK(BM_Seek10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Walk100k(benchmark::State& state) {
  Fixture& f = fixture();
  NtxFile ntx;
  testkit::must(ntx.create(f.dir.file("W.NTX"), f.expr, false, false, f.entries, {.exclusive = state.range(0) == 1}));
  for (auto _ : state) {
    uint64_t sum = 0;
    for (bool ok = ntx.first(); ok; ok = ntx.next()) sum += ntx.recno();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Walk100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Insert1000(benchmark::State& state) {
  Fixture& f = fixture();
  std::mt19937 rng(3);
  for (auto _ : state) {
    state.PauseTiming();
    NtxFile ntx;
    testkit::must(ntx.create(f.dir.file("I.NTX"), f.expr, false, false, f.entries, {.exclusive = state.range(0) == 1}));
    state.ResumeTiming();
    for (uint32_t i = 0; i < 1000; ++i) testkit::must(ntx.insert(f.entries[rng() % kRecords].first, kRecords + 1 + i));
  }
}
BENCHMARK(BM_Insert1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tables::ntx

BENCHMARK_MAIN();
