// Two benchmarks for checking the benchmarks' shared main: one that works and
// one that fails when KASA_PROBE_FAIL is set.
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void Works(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(Works)->Iterations(10);

void FailsWhenAsked(benchmark::State& state) {
  if (std::getenv("KASA_PROBE_FAIL")) state.SkipWithError("asked to fail");
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(FailsWhenAsked)->Iterations(10);

}  // namespace
