#include "testing/bare_drawing.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/printing/page_printer.h"

namespace testkit::pages {
namespace {

// Keeps every call and hands it on to the printer's own device.
class Capture : public printing::PageDevice {
 public:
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
  double text_width(const printing::PageFont& font, std::string_view utf8) override {
    return device_->text_width(font, utf8);
  }
  void text(const printing::PageFont& font, std::string_view utf8, const printing::TextPlacement& at) override {
    list_->push_back(TextCall{font, std::string(utf8), at});
    device_->text(font, utf8, at);
  }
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
  rt::Status finish() override { return device_->finish(); }

 private:
  std::shared_ptr<DrawList> list_;
  std::unique_ptr<printing::PageDevice> device_;
};

// The time on the clock and on the process's CPUs between start() and stop().
class Stopwatch {
 public:
  RunTime elapsed() const { return {seconds(wall_) - seconds(start_wall_), seconds(cpu_) - seconds(start_cpu_)}; }
  void start() { now(start_wall_, start_cpu_); }
  void stop() { now(wall_, cpu_); }

 private:
  static void now(timespec& wall, timespec& cpu) {
    ::clock_gettime(CLOCK_MONOTONIC, &wall);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  }
  static double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }
  timespec start_wall_{}, start_cpu_{}, wall_{}, cpu_{};
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A font description for each text of the list, in order, made before the
// replay is timed: looking fonts up is the caller's work, not the
// libraries'.
struct TextFonts {
  std::map<std::string, PangoFontDescription*> made;
  std::vector<PangoFontDescription*> in_order;

  explicit TextFonts(const DrawList& list) {
    for (const DrawCall& call : list)
      if (const auto* t = std::get_if<TextCall>(&call)) in_order.push_back(font(t->font));
  }
  ~TextFonts() {
    for (auto& [key, desc] : made) pango_font_description_free(desc);
  }
  TextFonts(const TextFonts&) = delete;
  TextFonts& operator=(const TextFonts&) = delete;

  PangoFontDescription* font(const printing::PageFont& f) {
    const std::string family = printing::device_family(f.face);
    const std::string key = family + (f.bold ? "|b" : "|") + (f.italic ? "i|" : "|") + std::to_string(f.points);
    PangoFontDescription*& desc = made[key];
    if (desc == nullptr) {
      desc = pango_font_description_new();
      pango_font_description_set_family(desc, family.c_str());
      pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
      pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
      pango_font_description_set_size(desc, static_cast<int>(std::lround(f.points * PANGO_SCALE)));
    }
    return desc;
  }
};

// The drawing state of one replay.
struct Replay {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
  const std::vector<PangoFontDescription*>* fonts = nullptr;  // one per text, in order
  size_t next_text = 0;
  bool page_open = false;

  void operator()(const PageCall& p) {
    cairo_pdf_surface_set_size(surface, p.width, p.height);
    cairo_reset_clip(cr);
    cairo_rectangle(cr, p.printable.left, p.printable.top, p.printable.width(), p.printable.height());
    cairo_clip(cr);
    page_open = true;
  }
  void operator()(const PageEndCall&) {
    if (page_open) cairo_show_page(cr);
    page_open = false;
  }
  void operator()(const TextCall& t) {
    pango_layout_set_font_description(layout, (*fonts)[next_text++]);
    pango_layout_set_text(layout, t.utf8.data(), static_cast<int>(t.utf8.size()));
    cairo_save(cr);
    cairo_rectangle(cr, t.at.clip_left, 0, t.at.clip_right - t.at.clip_left, 1e6);
    cairo_clip(cr);
    cairo_translate(cr, t.at.x, t.at.y);
    if (t.at.scale_x != 1) cairo_scale(cr, t.at.scale_x, 1);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  }
  void operator()(const printing::BoxDrawing& b) {
    cairo_rectangle(cr, b.rect.left, b.rect.top, b.rect.width(), b.rect.height());
    if (b.filled) {
      cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
    cairo_set_line_width(cr, b.frame_width);
    cairo_stroke(cr);
  }
  void operator()(const LineCall& l) {
    cairo_move_to(cr, l.x1, l.y1);
    cairo_line_to(cr, l.x2, l.y2);
    cairo_set_line_width(cr, l.width);
    cairo_stroke(cr);
  }
  // Never reached: a list with a picture is refused (replay_on_cairo), as
  // the benchmarks' pages hold none.
  void operator()(const PictureCall&) {}
};

}  // namespace

DrawListTap::DrawListTap() : list_(std::make_shared<DrawList>()) {
  printing::set_device_tap([list = list_](std::unique_ptr<printing::PageDevice> device) {
    return std::make_unique<Capture>(list, std::move(device));
  });
}

DrawListTap::~DrawListTap() { printing::set_device_tap({}); }

std::optional<RunTime> replay_on_cairo(const DrawList& list, const std::string& file) {
  for (const DrawCall& call : list)
    if (std::holds_alternative<PictureCall>(call)) return std::nullopt;  // not replayed: the anchor would be short
  const TextFonts fonts(list);
  Stopwatch clock;
  clock.start();
  Replay r;
  r.fonts = &fonts.in_order;
  r.surface = cairo_pdf_surface_create(file.c_str(), 595.2756, 841.8898);
  r.cr = cairo_create(r.surface);
  r.layout = pango_cairo_create_layout(r.cr);
  PangoContext* context = pango_layout_get_context(r.layout);
  pango_cairo_context_set_resolution(context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  pango_layout_context_changed(r.layout);
  cairo_set_source_rgb(r.cr, 0, 0, 0);
  for (const DrawCall& call : list) std::visit(r, call);
  r(PageEndCall{});
  cairo_surface_finish(r.surface);
  const bool ok = cairo_surface_status(r.surface) == CAIRO_STATUS_SUCCESS;
  g_object_unref(r.layout);
  cairo_destroy(r.cr);
  cairo_surface_destroy(r.surface);
  clock.stop();
  return ok ? std::optional(clock.elapsed()) : std::nullopt;
}

void time_against_bare_drawing(benchmark::State& state, const DrawList& list, const std::string& file,
                               const std::function<std::string()>& work) {
  // The work's warm-up is the run that recorded the list; the anchor gets
  // one of its own.
  if (!replay_on_cairo(list, file)) {
    state.SkipWithError("the draw list could not be replayed onto cairo");
    return;
  }
  std::vector<double> works, bares, work_cpus, bare_cpus;
  for (auto _ : state) {
    Stopwatch clock;
    clock.start();
    if (std::string why = work(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    clock.stop();
    const RunTime worked = clock.elapsed();
    state.SetIterationTime(worked.wall);
    const std::optional<RunTime> bare = replay_on_cairo(list, file);
    if (!bare) {
      state.SkipWithError("the draw list could not be replayed onto cairo");
      return;
    }
    works.push_back(worked.wall);
    work_cpus.push_back(worked.cpu);
    bares.push_back(bare->wall);
    bare_cpus.push_back(bare->cpu);
  }
  if (works.empty()) return;
  const double wall[] = {median(works), median(bares)}, cpu[] = {median(work_cpus), median(bare_cpus)};
  state.counters["work_ms"] = wall[0] * 1000;
  state.counters["bare_ms"] = wall[1] * 1000;
  state.counters["ratio"] = wall[0] / wall[1];
  state.counters["work_cpu_ms"] = cpu[0] * 1000;
  state.counters["bare_cpu_ms"] = cpu[1] * 1000;
  state.counters["cpu_ratio"] = cpu[0] / cpu[1];
}

int pages_of(const DrawList& list) {
  int pages = 0;
  for (const DrawCall& call : list) pages += std::holds_alternative<PageCall>(call);
  return pages;
}

}  // namespace testkit::pages
