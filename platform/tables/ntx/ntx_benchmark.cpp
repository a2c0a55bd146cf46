// Speed of the index alone, on 100,000 article codes (the 5-byte ROBS_ key):
// a build, 10,000 seeks, a walk in key order, 1,000 inserts; the argument 1
// opens the index exclusively, 0 shared (another program may change it).
// Each fails when its work does: a build or insert refused, a seek that
// misses, a walk that does not see every entry.
//
//   build/bin/ntx_benchmark
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_fixture.h"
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
    if (!ntx.create(f.dir.file("B.NTX"), f.expr, false, false, f.entries).ok()) {
      state.SkipWithError("the build failed");
      break;
    }
  }
}
BENCHMARK(BM_Create100k)->Unit(benchmark::kMillisecond);

void BM_Seek10k(benchmark::State& state) {
  Fixture& f = fixture();
  NtxFile ntx;
  if (!ntx.create(f.dir.file("S.NTX"), f.expr, false, false, f.entries, {.exclusive = state.range(0) == 1}).ok())
    state.SkipWithError("the build failed");
  std::mt19937 rng(2);
  int missed = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) missed += !ntx.seek(f.entries[rng() % kRecords].first);
  }
  if (missed > 0) state.SkipWithError("a seek missed");
}
BENCHMARK(BM_Seek10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Walk100k(benchmark::State& state) {
  Fixture& f = fixture();
  NtxFile ntx;
  if (!ntx.create(f.dir.file("W.NTX"), f.expr, false, false, f.entries, {.exclusive = state.range(0) == 1}).ok())
    state.SkipWithError("the build failed");
  for (auto _ : state) {
    uint64_t sum = 0;
    int walked = 0;
    for (bool ok = ntx.first(); ok; ok = ntx.next(), ++walked) sum += ntx.recno();
    benchmark::DoNotOptimize(sum);
    if (walked != kRecords) {
      state.SkipWithError("the walk missed entries");
      break;
    }
  }
}
BENCHMARK(BM_Walk100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Insert1000(benchmark::State& state) {
  Fixture& f = fixture();
  std::mt19937 rng(3);
  for (auto _ : state) {
    state.PauseTiming();
    NtxFile ntx;
    bool ok =
        ntx.create(f.dir.file("I.NTX"), f.expr, false, false, f.entries, {.exclusive = state.range(0) == 1}).ok();
    state.ResumeTiming();
    for (uint32_t i = 0; ok && i < 1000; ++i) ok = ntx.insert(f.entries[rng() % kRecords].first, kRecords + 1 + i).ok();
    if (!ok) {
      state.SkipWithError("an insert failed");
      break;
    }
  }
}
BENCHMARK(BM_Insert1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tables::ntx
