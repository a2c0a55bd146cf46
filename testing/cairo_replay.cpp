/*
 * Replays a draw list onto a cairo PDF surface through one pango layout. ReplayFonts walks the
 * list once and builds a font description for each text; texts with the same family, weight, style
 * and size share one description. draw_on_cairo() then visits the calls in order with a Replay,
 * which takes those descriptions by a running index, so the fonts must be built from the same list
 * that is drawn. The surface is finished and its status read before all cairo and pango objects
 * are released.
 */
#include "testing/cairo_replay.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace testkit::pages {
namespace {

// The drawing state of one replay.
struct Replay {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
  // Not owned: it points into the ReplayFonts, which must outlive the replay.
  const std::vector<PangoFontDescription*>* fonts = nullptr;  // one per text, in order
  // Advances once per TextCall, matching the order in which ReplayFonts built the descriptions.
  size_t next_text = 0;
  bool page_open = false;

  void operator()(const PageCall& p) {
    // The size is set for the page about to be drawn, before anything is drawn on it.
    cairo_pdf_surface_set_size(surface, p.width, p.height);
    // The previous page's clip is dropped first, so each page is clipped to its own printable area
    // only.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, p.printable.left, p.printable.top, p.printable.width(), p.printable.height());
    cairo_clip(cr);
    page_open = true;
  }
  void operator()(const PageEndCall&) {
    // Only an open page is shown, so two ends in a row, or the extra end sent after the list,
    // never add an empty page.
    if (page_open) cairo_show_page(cr);
    page_open = false;
  }
  void operator()(const TextCall& t) {
    pango_layout_set_font_description(layout, (*fonts)[next_text++]);
    pango_layout_set_text(layout, t.utf8.data(), static_cast<int>(t.utf8.size()));
    cairo_save(cr);
    // Limits the text horizontally only: a band from clip_left to clip_right, 1e6 units tall from
    // the page top, intersected with the page's printable clip.
    cairo_rectangle(cr, t.at.clip_left, 0, t.at.clip_right - t.at.clip_left, 1e6);
    cairo_clip(cr);
    cairo_translate(cr, t.at.x, t.at.y);
    // Scaling after translating stretches the text about its own origin at (x, y), not about the
    // page origin, and only horizontally.
    if (t.at.scale_x != 1) cairo_scale(cr, t.at.scale_x, 1);
    pango_cairo_show_layout(cr, layout);
    // Drops this text's clip and transform, leaving the page clip from its PageCall.
    cairo_restore(cr);
  }
  void operator()(const printing::BoxDrawing& b) {
    cairo_rectangle(cr, b.rect.left, b.rect.top, b.rect.width(), b.rect.height());
    // A filled box gets a light grey fill; fill_preserve keeps the path for the frame, and the
    // source goes back to black for the frame and for everything after it.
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
  // Never reached: a list with a picture is refused.
  void operator()(const PictureCall&) {}
};

}  // namespace

ReplayFonts::ReplayFonts(const DrawList& list, const std::function<std::string(std::string_view)>& family) {
  for (const DrawCall& call : list) {
    const auto* t = std::get_if<TextCall>(&call);
    if (t == nullptr) continue;
    const printing::PageFont& f = t->font;
    const std::string name = family(f.face);
    // E.g. family X, bold, upright, 10 points gives the key "X|b||10.000000"; texts with equal
    // keys share one description.
    const std::string key = name + (f.bold ? "|b" : "|") + (f.italic ? "i|" : "|") + std::to_string(f.points);
    // operator[] inserts a null pointer for a new key, which the next line detects in order to
    // create the description.
    PangoFontDescription*& desc = made_[key];
    if (desc == nullptr) {
      desc = pango_font_description_new();
      pango_font_description_set_family(desc, name.c_str());
      pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
      pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
      // Pango sizes are in units of PANGO_SCALE (1024): 10 points gives 10240.
      pango_font_description_set_size(desc, static_cast<int>(std::lround(f.points * PANGO_SCALE)));
    }
    // These copies do not own anything: one per text, duplicates included.
    in_order_.push_back(desc);
  }
}

ReplayFonts::~ReplayFonts() {
  // Each description is freed once, through made_; in_order_ only points at them.
  for (auto& [key, desc] : made_) pango_font_description_free(desc);
}

bool draw_on_cairo(const DrawList& list, const ReplayFonts& fonts, const std::string& file) {
  // The list is checked before the surface is created, so a list with a picture leaves no file
  // behind.
  for (const DrawCall& call : list)
    if (std::holds_alternative<PictureCall>(call)) return false;
  Replay r;
  r.fonts = &fonts.in_order();
  // The starting page size; each PageCall sets its own before anything is drawn.
  r.surface = cairo_pdf_surface_create(file.c_str(), 595.2756, 841.8898);
  r.cr = cairo_create(r.surface);
  r.layout = pango_cairo_create_layout(r.cr);
  PangoContext* context = pango_layout_get_context(r.layout);
  // At 72 dpi one point is one cairo unit, so font sizes in points match the page coordinates.
  pango_cairo_context_set_resolution(context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  // The layout caches metrics taken from its context, so it must be told that the context changed
  // before the first text is laid out.
  pango_layout_context_changed(r.layout);
  cairo_set_source_rgb(r.cr, 0, 0, 0);
  for (const DrawCall& call : list) std::visit(r, call);
  // Closes a page the list left open; it has no effect when the last page was already ended.
  r(PageEndCall{});
  // The PDF is written out on finish, so the status read next covers writing the file; it is read
  // while the surface still exists.
  cairo_surface_finish(r.surface);
  const bool ok = cairo_surface_status(r.surface) == CAIRO_STATUS_SUCCESS;
  g_object_unref(r.layout);
  cairo_destroy(r.cr);
  cairo_surface_destroy(r.surface);
  return ok;
}

}  // namespace testkit::pages
