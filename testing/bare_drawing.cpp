#include "testing/bare_drawing.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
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

// The drawing state of one replay.
struct Replay {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
  std::map<std::string, PangoFontDescription*> fonts;
  bool page_open = false;

  PangoFontDescription* font(const printing::PageFont& f) {
    const std::string family = printing::device_family(f.face);
    const std::string key = family + (f.bold ? "|b" : "|") + (f.italic ? "i|" : "|") + std::to_string(f.points);
    PangoFontDescription*& desc = fonts[key];
    if (desc == nullptr) {
      desc = pango_font_description_new();
      pango_font_description_set_family(desc, family.c_str());
      pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
      pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
      pango_font_description_set_size(desc, static_cast<int>(std::lround(f.points * PANGO_SCALE)));
    }
    return desc;
  }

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
    pango_layout_set_font_description(layout, font(t.font));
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

double replay_on_cairo(const DrawList& list, const std::string& file) {
  for (const DrawCall& call : list)
    if (std::holds_alternative<PictureCall>(call)) return -1;  // not replayed: the anchor would be short
  const auto t0 = std::chrono::steady_clock::now();
  Replay r;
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
  for (auto& [key, desc] : r.fonts) pango_font_description_free(desc);
  g_object_unref(r.layout);
  cairo_destroy(r.cr);
  cairo_surface_destroy(r.surface);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return ok ? seconds : -1;
}

void time_against_bare_drawing(benchmark::State& state, const DrawList& list, const std::string& file,
                               const std::function<std::string()>& work) {
  std::vector<double> works, bares;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::string why = work(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    works.push_back(seconds);
    bares.push_back(replay_on_cairo(list, file));
    if (bares.back() < 0) {
      state.SkipWithError("the draw list could not be replayed onto cairo");
      return;
    }
  }
  if (works.empty()) return;
  std::sort(works.begin(), works.end());
  std::sort(bares.begin(), bares.end());
  const double work_median = works[works.size() / 2], bare_median = bares[bares.size() / 2];
  state.counters["work_ms"] = work_median * 1000;
  state.counters["bare_ms"] = bare_median * 1000;
  state.counters["ratio"] = work_median / bare_median;
}

int pages_of(const DrawList& list) {
  int pages = 0;
  for (const DrawCall& call : list) pages += std::holds_alternative<PageCall>(call);
  return pages;
}

}  // namespace testkit::pages
