// Programming 3,000 articles from the work list into fpsim (FP550_ART_WRITE_ALL,
// one port opening, the simulator answering at once). Reported per article:
//   host_cpu_ms   this process's CPU time (user + system) for the batch
//   wall_ms       the batch's wall time
// and `written`, the articles the device confirmed; it fails unless all 3,000
// went in.
// Goal: host_cpu_ms under 0.2.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

#include "driver/articles/bulk_programming.h"
#include "driver/articles/work_list.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/link_benchmark_fixture.h"
#include "testing/status_checks.h"
#include "tools/fpsim/fpsim_fixture.h"

namespace {

constexpr int kArticles = 3000;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wall_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool make_work_list() {
  const std::string file = driver::articles::work_list_file();
  if (!driver::articles::create_work_list(file) || driver::articles::open_work_list(file) == 0) return false;
  for (int i = 1; i <= kArticles; ++i) {
    if (!tables::append_blank().ok()) return false;
    testkit::must(tables::replace("ROBS_", rt::strzero(i, 5)));
    testkit::must(tables::replace("ROBN_", "ARTIKAL " + std::to_string(i)));
    testkit::must(tables::replace("PPUP_", i % 2 ? 20.0 : 10.0));
    testkit::must(tables::replace("CENA_MPR_", 1.0 + i / 100.0));
  }
  testkit::must(tables::close_area());
  return true;
}

void BM_ProgramThreeThousandArticles(benchmark::State& state) {
  driver::link::testing::BenchmarkDevice device("FP550");
  if (!device.sim().ok()) {
    state.SkipWithError(device.sim().error().c_str());
    return;
  }
  if (!make_work_list()) {
    state.SkipWithError("the work list was not made");
    return;
  }

  double cpu = 0, wall = 0, written = 0;
  for (auto _ : state) {
    ui::ScriptedFrontEnd& ui = ui::install_script({"Y", "1", "1"});
    double c0 = cpu_seconds(), w0 = wall_seconds();
    rt::invoke(&driver::articles::FP550_ART_WRITE_ALL, {});
    cpu += cpu_seconds() - c0;
    wall += wall_seconds() - w0;
    // The summary box's third line counts what the device confirmed.
    for (const ui::LogEntry& e : ui.log())
      if (e.kind == ui::LogEntry::Kind::Box && e.lines.size() > 2) written = rt::val(e.lines[2].substr(36));
  }
  double articles = static_cast<double>(state.iterations()) * kArticles;
  state.counters["host_cpu_ms"] = cpu * 1000 / articles;
  state.counters["wall_ms"] = wall * 1000 / articles;
  state.counters["written"] = written;
  state.counters["frames"] = static_cast<double>(device.sim().stats().frames);
  if (written != kArticles) state.SkipWithError("the device did not confirm every article");
}

BENCHMARK(BM_ProgramThreeThousandArticles)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
