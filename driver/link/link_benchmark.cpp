// 10,000 frame exchanges with fpsim over a pseudo-terminal, the simulator
// answering at once. Reported per exchange:
//   exchange_us         median wall time of one exchange
//   sim_us              the simulator's own time per frame (it measures it)
//   host_us             mean of (wall time - simulator time): this process's
//                       cost plus the line's (kernel) cost
//   host_median_us      median wall time minus the mean simulator time
//   exchange_p90_us, exchange_p99_us: the slow tail of the wall times
//   unanswered          exchanges whose answer did not come within 100 ms
// Two cases: frames on a port held open (a receipt, a batch of articles), and
// single commands that open the port, reload ComPort.INI and close it again.
// An exchange without its answer fails the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "testing/link_benchmark_fixture.h"
#include "tools/fpsim/fpsim_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

void run_exchanges(benchmark::State& state, bool open_per_command) {
  driver::link::testing::BenchmarkDevice device("DP35");
  fpsim::Harness& sim = device.sim();
  if (!sim.ok()) {
    state.SkipWithError(sim.error().c_str());
    return;
  }
  if (!open_per_command) rt::invoke(&driver::link::OTVORIPORT, {});

  rt::Args args = {rt::Value("\x4A"), rt::Value("W"), rt::Value("STATUS"), rt::Value(open_per_command)};
  std::vector<double> wall_ns;
  wall_ns.reserve(static_cast<size_t>(state.max_iterations));
  fpsim::Harness::Stats before = sim.stats();
  long unanswered = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    rt::invoke(&driver::link::FP550_PROTOCOL, args);
    wall_ns.push_back(
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()));
    if (rt::vars::get("cStatusString").text_or("").size() != 6) ++unanswered;
  }
  fpsim::Harness::Stats after = sim.stats();
  if (!open_per_command) rt::invoke(&driver::link::ZATVORIPORT, {});

  double n = static_cast<double>(wall_ns.size());
  double frames = static_cast<double>(after.frames - before.frames);
  double sim_ns = static_cast<double>(after.busy_ns - before.busy_ns);
  double total_ns = std::accumulate(wall_ns.begin(), wall_ns.end(), 0.0);
  std::sort(wall_ns.begin(), wall_ns.end());
  double median_ns = wall_ns[wall_ns.size() / 2];
  double sim_per_frame = frames > 0 ? sim_ns / frames : 0;
  state.counters["exchange_us"] = median_ns / 1000;
  state.counters["exchange_p90_us"] = wall_ns[wall_ns.size() * 9 / 10] / 1000;
  state.counters["exchange_p99_us"] = wall_ns[wall_ns.size() * 99 / 100] / 1000;
  state.counters["sim_us"] = sim_per_frame / 1000;
  state.counters["host_us"] = (total_ns - sim_ns) / n / 1000;
  state.counters["host_median_us"] = (median_ns - sim_per_frame) / 1000;
  state.counters["frames"] = frames;
  // A machine busy enough to hold the simulator back past the read time-out
  // loses answers; they are counted, and the run fails.
  state.counters["unanswered"] = static_cast<double>(unanswered);
  if (unanswered > 0 || frames < n) state.SkipWithError("exchanges went unanswered");
}

void BM_ExchangeOnOpenPort(benchmark::State& state) { run_exchanges(state, false); }
void BM_ExchangeOpeningThePort(benchmark::State& state) { run_exchanges(state, true); }

BENCHMARK(BM_ExchangeOnOpenPort)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExchangeOpeningThePort)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
