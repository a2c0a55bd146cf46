/*
 * Records the printer's drawing calls and times benchmarks against a bare replay of them.
 * DrawListTap installs a device tap that wraps each page device the printer makes in a Capture.
 * Each Capture appends every drawing call to a list it shares with the tap, then hands the call on
 * unchanged. time_pairs() runs the work and its anchor in alternating rounds and turns the medians
 * of both into benchmark counters. The in-process variant times both sides with a Stopwatch; the
 * process variant times both with run_timed() from outside. The anchor is warmed up once untimed
 * before the loop, and so is the work in the process variant.
 */
#include "testing/bare_drawing.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/printing/page_printer.h"
#include "testing/cairo_replay.h"

namespace testkit::pages {
namespace {

// Keeps every call and hands it on to the printer's own device.
class Capture : public printing::PageDevice {
 public:
  // The list is shared with the DrawListTap whose tap made this device, so every call lands in the
  // tap's list; the wrapped device is owned here and still does all the drawing.
  Capture(std::shared_ptr<DrawList> list, std::unique_ptr<printing::PageDevice> device)
      : list_(std::move(list)), device_(std::move(device)) {}

  void begin_page(double width, double height, const printing::PageRect& printable) override {
    list_->push_back(PageCall{width, height, printable});
    device_->begin_page(width, height, printable);
  }
  void end_page() override {
    list_->push_back(PageEndCall{});
    device_->end_page();
  }
  // Measuring draws nothing, so it is forwarded without being recorded; the replay measures
  // nothing either.
  double text_width(const printing::PageFont& font, std::string_view utf8) override {
    return device_->text_width(font, utf8);
  }
  void text(const printing::PageFont& font, std::string_view utf8, const printing::TextPlacement& at) override {
    list_->push_back(TextCall{font, std::string(utf8), at});
    device_->text(font, utf8, at);
  }
  // BoxDrawing is itself one of the DrawCall alternatives, so it is stored as it is.
  void box(const printing::BoxDrawing& box) override {
    list_->push_back(box);
    device_->box(box);
  }
  void line(double x1, double y1, double x2, double y2, double width) override {
    list_->push_back(LineCall{x1, y1, x2, y2, width});
    device_->line(x1, y1, x2, y2, width);
  }
  void picture(const std::string& file, const printing::PageRect& rect) override {
    list_->push_back(PictureCall{file, rect});
    device_->picture(file, rect);
  }
  // Finishing is not recorded: the replay finishes its own surface after the last call.
  rt::Status finish() override { return device_->finish(); }

 private:
  std::shared_ptr<DrawList> list_;
  std::unique_ptr<printing::PageDevice> device_;
};

// The time on the clock and on the process's CPUs between start() and stop().
class Stopwatch {
 public:
  // Each difference is taken between the readings of the last start() and the last stop().
  RunTime elapsed() const { return {seconds(wall_) - seconds(start_wall_), seconds(cpu_) - seconds(start_cpu_)}; }
  void start() { now(start_wall_, start_cpu_); }
  void stop() { now(wall_, cpu_); }

 private:
  // The monotonic clock does not move when the wall-clock time is set; the CPU clock counts the
  // whole process, all its threads included.
  static void now(timespec& wall, timespec& cpu) {
    ::clock_gettime(CLOCK_MONOTONIC, &wall);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  }
  // E.g. tv_sec 2 and tv_nsec 500000000 give 2.5 seconds.
  static double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }
  timespec start_wall_{}, start_cpu_{}, wall_{}, cpu_{};
};

// Sorts its own copy and takes the element at size/2: the middle one for an odd count, the upper
// of the two middle ones for an even count ({1, 2, 3, 4} gives 3). It is only called with
// non-empty vectors.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The rounds of a benchmark, the work and its anchor in turn, and their
// medians as its counters; the first failure of either ends it.
void time_pairs(benchmark::State& state, const std::function<ProcessRun()>& work,
                const std::function<ProcessRun()>& anchor) {
  std::vector<double> works, bares, work_cpus, bare_cpus;
  for (auto _ : state) {
    const ProcessRun worked = work();
    if (!worked.failed.empty()) {
      state.SkipWithError(worked.failed.c_str());
      return;
    }
    // Only the work's wall time becomes the iteration time that the benchmark reports under manual
    // time; the anchor's time shows only in the counters.
    state.SetIterationTime(worked.time.wall);
    // The anchor runs right after the work in the same round, so a change in the machine's load
    // hits both sides alike.
    const ProcessRun bare = anchor();
    if (!bare.failed.empty()) {
      state.SkipWithError(bare.failed.c_str());
      return;
    }
    works.push_back(worked.time.wall);
    work_cpus.push_back(worked.time.cpu);
    bares.push_back(bare.time.wall);
    bare_cpus.push_back(bare.time.cpu);
  }
  // The loop ran no rounds, so there are no medians to take and no counters are set.
  if (works.empty()) return;
  const double wall[] = {median(works), median(bares)}, cpu[] = {median(work_cpus), median(bare_cpus)};
  state.counters["work_ms"] = wall[0] * 1000;
  state.counters["bare_ms"] = wall[1] * 1000;
  // A ratio of medians, not a median of each round's ratio: e.g. 30 ms of work against 20 ms bare
  // gives 1.5.
  state.counters["ratio"] = wall[0] / wall[1];
  state.counters["work_cpu_ms"] = cpu[0] * 1000;
  state.counters["bare_cpu_ms"] = cpu[1] * 1000;
  state.counters["cpu_ratio"] = cpu[0] / cpu[1];
}

// The list with each text's face as the PDF device asks fontconfig for it.
DrawList with_device_families(DrawList list) {
  // The bare_drawing program passes face names through unchanged, so each face is replaced here by
  // the family device_family() gives for it, and both sides ask fontconfig for the same fonts.
  for (DrawCall& call : list)
    if (auto* t = std::get_if<TextCall>(&call)) t->font.face = printing::device_family(t->font.face);
  return list;
}

}  // namespace

// The lambda holds its own copy of the shared pointer, so every Capture it makes keeps the list
// alive and appends to this one list.
DrawListTap::DrawListTap() : list_(std::make_shared<DrawList>()) {
  printing::set_device_tap([list = list_](std::unique_ptr<printing::PageDevice> device) {
    return std::make_unique<Capture>(list, std::move(device));
  });
}

// Later printers get their devices unwrapped; Captures made earlier still hold the list.
DrawListTap::~DrawListTap() { printing::set_device_tap({}); }

std::optional<RunTime> replay_on_cairo(const DrawList& list, const std::string& file) {
  // Fonts are resolved before the clock starts, so font lookup stays out of the measured time.
  const ReplayFonts fonts(list, printing::device_family);
  Stopwatch clock;
  clock.start();
  const bool drawn = draw_on_cairo(list, fonts, file);
  clock.stop();
  // nullopt whenever draw_on_cairo() fails, including for a list that holds a picture.
  return drawn ? std::optional(clock.elapsed()) : std::nullopt;
}

void time_against_bare_drawing(benchmark::State& state, const DrawList& list, const std::string& file,
                               const std::function<std::string()>& work) {
  // The work's warm-up is the run that recorded the list; the anchor gets
  // one of its own.
  if (!replay_on_cairo(list, file)) {
    state.SkipWithError("the draw list could not be replayed onto cairo");
    return;
  }
  // The work is timed from inside this process; a non-empty string it returns is the failure that
  // time_pairs() reports, ending the benchmark.
  auto timed_work = [&] {
    Stopwatch clock;
    clock.start();
    std::string failed = work();
    clock.stop();
    return ProcessRun{.time = clock.elapsed(), .failed = std::move(failed)};
  };
  auto replay = [&] {
    const std::optional<RunTime> bare = replay_on_cairo(list, file);
    if (!bare) return ProcessRun{.time = {}, .failed = "the draw list could not be replayed onto cairo"};
    return ProcessRun{.time = *bare, .failed = {}};
  };
  time_pairs(state, timed_work, replay);
}

ProcessRun run_timed(const std::vector<std::string>& argv, const RunOptions& options, std::string* output) {
  // The clock starts before the Session is made, so the wall time covers starting the program as
  // well as waiting for it.
  const auto started = std::chrono::steady_clock::now();
  Session session(argv, options);
  const int status = session.finish();
  ProcessRun run;
  run.time.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The CPU time comes from the session, since the work runs in another process and this process's
  // CPU clock would not see it.
  run.time.cpu = session.cpu_seconds();
  if (status != 0)
    run.failed = argv[0] + " ended with status " + std::to_string(status) + ":\n" + session.out() + session.err();
  if (output != nullptr) *output = session.out() + session.err();
  return run;
}

void time_process_against_bare_drawing(benchmark::State& state, const DrawList& list, const std::string& folder,
                                       const std::function<ProcessRun()>& work) {
  // The list file, and the PDF that bare_drawing draws from it, are in `folder`, overwritten on
  // every run.
  const std::string file = folder + "/bare.list";
  if (!write_draw_list(with_device_families(list), file)) {
    state.SkipWithError("the draw list could not be written for bare_drawing");
    return;
  }
  const std::vector<std::string> bare = {std::string(::getenv("KASA_BIN")) + "/bare_drawing", file,
                                         folder + "/bare.pdf"};
  // The anchor is warmed up only if the work's warm-up succeeded; whichever fails first skips the
  // benchmark with its message.
  ProcessRun warm = work();
  if (warm.failed.empty()) warm = run_timed(bare);
  if (!warm.failed.empty()) {
    state.SkipWithError(warm.failed.c_str());
    return;
  }
  time_pairs(state, work, [&] { return run_timed(bare); });
}

int pages_of(const DrawList& list) {
  int pages = 0;
  // Each PageCall adds 1 (a bool converts to 0 or 1); PageEndCalls are not counted.
  for (const DrawCall& call : list) pages += std::holds_alternative<PageCall>(call);
  return pages;
}

}  // namespace testkit::pages
