// Benchmarks: the anchor of a printing benchmark. DrawListTap keeps the
// page printer's draw calls (the calls its device gets, as PageTap's record
// has them, with exact numbers and full picture paths) while it lives; the
// printers' own devices still draw. replay_on_cairo() draws that list again
// with nothing of the register's in between: a cairo PDF surface written to
// a file, one pango layout configured as the PDF device configures its own,
// and the calls one by one (each text's font looked up before the clock
// starts). Its time is what the libraries need to draw those pages, so a
// printing benchmark divides its own time by it.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/printing/page_device.h"

namespace testkit::pages {

struct PageCall {
  double width = 0, height = 0;
  printing::PageRect printable;
};
struct PageEndCall {};
struct TextCall {
  printing::PageFont font;
  std::string utf8;
  printing::TextPlacement at;
};
struct LineCall {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
};
struct PictureCall {
  std::string file;
  printing::PageRect rect;
};
using DrawCall = std::variant<PageCall, PageEndCall, TextCall, printing::BoxDrawing, LineCall, PictureCall>;
using DrawList = std::vector<DrawCall>;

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

}  // namespace testkit::pages
