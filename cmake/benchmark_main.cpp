// The main of every benchmark: points it at the build's programs and
// libraries and at the source tree (fixtures, templates), unless the
// environment already does, so it runs from any folder; then runs the
// benchmarks and exits with 1 when any of them reported that its work failed,
// so a failed run is never read as a figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

class FailureNotingReporter : public benchmark::ConsoleReporter {
 public:
  FailureNotingReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) ++failures;
    ConsoleReporter::ReportRuns(runs);
  }
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("KASA_BIN", KASA_BENCHMARK_BIN_DIR, 0);
  ::setenv("KASA_LIB", KASA_BENCHMARK_LIB_DIR, 0);
  ::setenv("KASA_SOURCE", KASA_BENCHMARK_SOURCE_DIR, 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FailureNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failures > 0) {
    std::fprintf(stderr, "%d benchmark(s) failed: their figures measure nothing\n", reporter.failures);
    return 1;
  }
  return 0;
}
