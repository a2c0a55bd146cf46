// The main of every benchmark: points it at the build's programs and
// libraries and at the source tree (fixtures, templates), unless the
// environment already does, so it runs from any folder; then runs the
// benchmarks through the reporter the benchmark library's own flags choose
// (--benchmark_format, --benchmark_out and the rest) and exits with 1 when
// any of them reported that its work failed, so a failed run is never read as
// a figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Passes everything to the reporter the flags chose, counting the runs that
// report an error on the way.
class FailureCounter : public benchmark::BenchmarkReporter {
 public:
  explicit FailureCounter(benchmark::BenchmarkReporter& shown) : shown_(shown) {}
  bool ReportContext(const Context& context) override { return shown_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) ++failures;
    shown_.ReportRuns(runs);
  }
  void Finalize() override { shown_.Finalize(); }
  int failures = 0;

 private:
  benchmark::BenchmarkReporter& shown_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("KASA_BIN", KASA_BENCHMARK_BIN_DIR, 0);
  ::setenv("KASA_LIB", KASA_BENCHMARK_LIB_DIR, 0);
  ::setenv("KASA_SOURCE", KASA_BENCHMARK_SOURCE_DIR, 0);
  // Counters in columns unless the command line says otherwise (a later flag wins).
  std::vector<char*> args(argv, argv + argc);
  char tabular[] = "--benchmark_counters_tabular=true";
  args.insert(args.begin() + 1, tabular);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  FailureCounter reporter(*benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failures > 0) {
    std::fprintf(stderr, "%d benchmark(s) failed: their figures measure nothing\n", reporter.failures);
    return 1;
  }
  return 0;
}
