// Benchmarks: the anchor of a printing benchmark. DrawListTap keeps the
// page printer's draw calls (the calls its device gets, as PageTap's record
// has them, with exact numbers and full picture paths) while it lives; the
// printers' own devices still draw. replay_on_cairo() draws that list again
// with nothing of the register's in between (cairo_replay.h), each text's
// font looked up before the clock starts. Its time is what the libraries
// need to draw those pages, so a printing benchmark divides its own time by
// it. Where the work is a whole process (the host started for one
// invoice), the anchor is one too: the program bare_drawing, which loads
// cairo and pango alone and draws the same list from a file.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "testing/draw_list.h"
#include "testing/run_program.h"

namespace testkit::pages {

class DrawListTap {
 public:
  DrawListTap();
  ~DrawListTap();
  DrawListTap(const DrawListTap&) = delete;
  DrawListTap& operator=(const DrawListTap&) = delete;

  const DrawList& list() const { return *list_; }
  void clear() { list_->clear(); }

 private:
  std::shared_ptr<DrawList> list_;
};

// The time a run took: on the clock, and on the process's CPUs (what it
// did itself, without waiting for the disk or for a CPU).
struct RunTime {
  double wall = 0, cpu = 0;  // seconds
};

// Draws the list into a PDF file (one document; pages as the list starts
// them). The time it took, or nullopt when cairo failed.
std::optional<RunTime> replay_on_cairo(const DrawList& list, const std::string& file);

// The pages the list starts.
int pages_of(const DrawList& list);

// The benchmark's loop with its anchor: each round times `work` (an empty
// answer: it succeeded; else why not, and the benchmark fails with it) and
// then the replay of `list` into `file`, alternately, so both see the same
// load; the replay is warmed up once untimed, as the work was by the run
// that recorded the list. The benchmark's time is the work's (manual time: register it with
// UseManualTime()); the counters are the medians "work_ms" and "bare_ms" and
// their "ratio", and the same on the CPU: "work_cpu_ms", "bare_cpu_ms",
// "cpu_ratio" (the work's own cost, which a loaded machine's waits for the
// disk and for a CPU do not move).
void time_against_bare_drawing(benchmark::State& state, const DrawList& list, const std::string& file,
                               const std::function<std::string()>& work);

// One run of a whole process: its time, taken from outside (the clock from
// its start to its end; the CPU it and its threads used), or why it failed.
struct ProcessRun {
  RunTime time;
  std::string failed;  // empty: it did its work
};

// The same loop for whole processes: each round runs `work` (which starts
// a program and waits for it) and then bare_drawing (of KASA_BIN) on the
// list, written into `folder` with its fonts as the device names them,
// alternately; each is run once untimed first, so that both find the
// system's files in its cache. The same counters, each side's cost now
// including its start: loading its libraries, setting up its fonts.
void time_process_against_bare_drawing(benchmark::State& state, const DrawList& list, const std::string& folder,
                                       const std::function<ProcessRun()>& work);

// Runs argv to its end (the options as testkit::run takes them) and times
// it from outside; `failed` tells a program that did not exit with 0. What
// it wrote goes to `output` where one is given.
ProcessRun run_timed(const std::vector<std::string>& argv, const RunOptions& options = {},
                     std::string* output = nullptr);

}  // namespace testkit::pages
