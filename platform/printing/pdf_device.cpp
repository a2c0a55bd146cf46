/*
 * Draws pages onto a cairo PDF surface whose output streams through a buffered sink into one
 * descriptor, with pango shaping the texts. A constructor either duplicates the descriptor it is
 * given or opens the file itself, then builds the surface, context and working layout. Each page
 * is begun with its size and a margin clip and ended with show_page. layout_for() shares the
 * working layout between the measurement of a text and its drawing, and gives texts seen again a
 * layout that is kept. finish() ends the page, completes the file (cairo status, writes, sync,
 * close), removes the file on failure and passes the outcome to the delivery; a device destroyed
 * unfinished removes its file.
 */
#include "platform/printing/pdf_device.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/printing/picture.h"

namespace printing {
namespace {

// Used for the red, green and blue channels alike.
constexpr double kShade = 0.85;  // the pale grey of a filled box

// A rectangle with elliptic corners of radii rx, ry (0: square).
void rounded_rect(cairo_t* cr, const PageRect& r, double rx, double ry) {
  // Each radius is capped at half the side, so corners never overlap; a zero radius on either axis
  // gives a plain rectangle.
  rx = std::min(rx, r.width() / 2);
  ry = std::min(ry, r.height() / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    return;
  }
  cairo_new_sub_path(cr);
  // Each row is an arc centre and a start angle. Going clockwise from the top-right corner in
  // cairo's y-down space, each quarter arc runs from one edge to the next, and cairo_arc draws the
  // straight edges as connecting lines.
  const double corners[4][3] = {{r.right - rx, r.top + ry, -M_PI / 2},
                                {r.right - rx, r.bottom - ry, 0},
                                {r.left + rx, r.bottom - ry, M_PI / 2},
                                {r.left + rx, r.top + ry, M_PI}};
  for (const auto& c : corners) {
    cairo_save(cr);
    cairo_translate(cr, c[0], c[1]);
    // Scaling a unit circle by rx and ry gives the elliptic corner; restore drops the scale, but
    // the points already added stay where they were placed.
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, c[2], c[2] + M_PI / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

// The picture's pixels as a cairo image.
cairo_surface_t* image_of(const PicturePixels& pixels) {
  // The surface's stride can exceed width * 4, so the pixels are copied row by row. The flush
  // comes before writing into the data and mark_dirty after it.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
  cairo_surface_flush(image);
  unsigned char* out = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const auto row_bytes = static_cast<size_t>(pixels.width) * sizeof(uint32_t);
  for (int y = 0; y < pixels.height; ++y)
    std::memcpy(out + static_cast<ptrdiff_t>(y) * stride, pixels.argb.data() + static_cast<size_t>(y) * pixels.width,
                row_bytes);
  cairo_surface_mark_dirty(image);
  return image;
}

}  // namespace

// Writes out what the sink holds. After the first failure nothing more is
// written.
static bool flush_sink(PdfDevice::Sink& sink) {
  size_t done = 0;
  while (sink.error == 0 && done < sink.pending.size()) {
    ssize_t n = ::write(sink.fd, sink.pending.data() + done, sink.pending.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) sink.error = errno;
    if (n == 0) sink.error = ENOSPC;
    if (n > 0) done += static_cast<size_t>(n);
  }
  sink.pending.clear();
  return sink.error == 0;
}

// cairo's stream: every chunk of the file goes through here, in small
// pieces, so they are gathered into writes of kSinkBlock bytes. After the
// first failure cairo is told.
cairo_status_t write_chunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<PdfDevice::Sink*>(closure);
  // After a failure the new data is discarded rather than buffered.
  if (sink->error == 0) sink->pending.append(reinterpret_cast<const char*>(data), length);
  // Writes only once a whole block has gathered; complete() flushes what remains.
  if (sink->pending.size() >= PdfDevice::kSinkBlock) flush_sink(*sink);
  // Returning a write error puts cairo's surface into an error state, which complete() then
  // reports.
  return sink->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

PdfDevice::PdfDevice(std::string file, int fd, Delivery delivery)
    : file_(std::move(file)), delivery_(std::move(delivery)) {
  // The duplicate is close-on-exec and belongs to the device alone. A negative fd records EBADF,
  // but drawing is still set up, so the error only surfaces in finish().
  sink_.fd = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (sink_.fd < 0) sink_.error = fd < 0 ? EBADF : errno;
  start_drawing();
}

PdfDevice::PdfDevice(std::string file) : file_(std::move(file)) {
  // O_NOFOLLOW refuses a final symbolic link, and O_TRUNC empties an existing file.
  sink_.fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (sink_.fd < 0) sink_.error = errno;
  start_drawing();
}

void PdfDevice::start_drawing() {
  // The surface starts at A4 portrait; begin_page() sets each page's real size.
  surface_ = cairo_pdf_surface_create_for_stream(write_chunk, &sink_, 595.2756, 841.8898);
  cr_ = cairo_create(surface_);
  context_ = pango_cairo_create_context(cr_);
  pango_cairo_context_set_resolution(context_, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
  // The working layout is made after the font options are set on the context, so it inherits the
  // unhinted metrics.
  working_ = pango_layout_new(context_);
}

PdfDevice::~PdfDevice() {
  // Kept layouts are released before the context they were made on, and font descriptions after
  // them.
  forget_layouts();
  for (FontTexts& f : fonts_) pango_font_description_free(f.description);
  g_object_unref(working_);
  g_object_unref(context_);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
  if (sink_.fd >= 0) ::close(sink_.fd);
  // finished_ is set at the start of finish(), so only a device that was never finished removes
  // its file here.
  if (!finished_) ::unlink(file_.c_str());
}

void PdfDevice::begin_page(double width, double height, const PageRect& printable) {
  // The size has to be set before anything is drawn on the page. The clip is reset and set to the
  // printable area, so nothing reaches the margins.
  cairo_pdf_surface_set_size(surface_, width, height);
  cairo_reset_clip(cr_);
  cairo_rectangle(cr_, printable.left, printable.top, printable.width(), printable.height());
  cairo_clip(cr_);
  page_open_ = true;
}

void PdfDevice::end_page() {
  // page_open_ makes a second end_page() do nothing, so finish() after the printer's own
  // end_page() adds no blank page.
  if (!page_open_) return;
  cairo_show_page(cr_);
  page_open_ = false;
}

PdfDevice::FontTexts& PdfDevice::font_texts(const PageFont& font) {
  // A document uses a handful of fonts: a short list, compared as the
  // caller gave them (no key to build for every text).
  auto it = std::find_if(fonts_.begin(), fonts_.end(), [&](const FontTexts& f) { return f.font == font; });
  if (it != fonts_.end()) return *it;
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, device_family(font.face).c_str());
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_size(desc, static_cast<int>(std::lround(font.points * PANGO_SCALE)));
  // Returns a reference into fonts_. Adding a new font may move the vector, so a reference is only
  // good until the next font is added.
  return fonts_.emplace_back(FontTexts{font, desc, {}, {}});
}

PangoLayout* PdfDevice::layout_for(const PageFont& font, std::string_view utf8) {
  FontTexts& f = font_texts(font);
  // Fast path: a text measured and then drawn in the same font finds the working layout still
  // holding it.
  if (f.description == working_font_ && utf8 == working_text_) return working_;
  if (auto kept = f.laid_out.find(utf8); kept != f.laid_out.end()) return kept->second;
  PangoLayout* layout = working_;
  if (f.met.size() == kMetTexts) f.met.clear();
  // The first time a text's hash is seen, it is laid out in the working layout. A hash already in
  // met, from the same text or another with an equal hash, gets a layout of its own that is kept.
  // Example: "Total" met once uses the working layout; after another text, "Total" again gets its
  // own layout.
  if (!f.met.insert(TextHash{}(utf8)).second) {
    // At kLaidOutTexts kept layouts, every font's layouts and met sets are dropped, not only this
    // font's.
    if (laid_out_ == kLaidOutTexts) forget_layouts();
    layout = pango_layout_new(context_);
    f.laid_out.emplace(utf8, layout);
    ++laid_out_;
  } else {
    working_font_ = f.description;
    working_text_.assign(utf8);
  }
  // Only a layout filled just now reaches this point; working and kept hits returned earlier
  // unchanged.
  pango_layout_set_font_description(layout, f.description);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

void PdfDevice::forget_layouts() {
  for (FontTexts& f : fonts_) {
    for (auto& [text, layout] : f.laid_out) g_object_unref(layout);
    f.laid_out.clear();
    f.met.clear();
  }
  laid_out_ = 0;
}

// The widest line's advance: the sum of its glyphs' widths, which is the
// logical width pango_layout_get_extents() gives without asking every glyph
// for its extents.
double PdfDevice::text_width(const PageFont& font, std::string_view utf8) {
  int widest = 0;
  // Lines are walked so a text with line breaks reports its widest line.
  for (GSList* line = pango_layout_get_lines_readonly(layout_for(font, utf8)); line != nullptr; line = line->next) {
    int width = 0;
    for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run != nullptr; run = run->next)
      width += pango_glyph_string_get_width(static_cast<PangoGlyphItem*>(run->data)->glyphs);
    widest = std::max(widest, width);
  }
  // Pango units to points (PANGO_SCALE per point at the 72 dpi set on the context).
  return static_cast<double>(widest) / PANGO_SCALE;
}

double PdfDevice::baseline(const PageFont& font) {
  // Measured on "X", which goes through the same layout caching as any text.
  return static_cast<double>(pango_layout_get_baseline(layout_for(font, "X"))) / PANGO_SCALE;
}

void PdfDevice::text(const PageFont& font, std::string_view utf8, const TextPlacement& at) {
  PangoLayout* layout = layout_for(font, utf8);
  cairo_save(cr_);
  // A band between the clip columns, 1e6 pt tall from the top. It is intersected with the page
  // clip, and cairo_restore brings back the page clip alone.
  cairo_rectangle(cr_, at.clip_left, 0, at.clip_right - at.clip_left, 1e6);
  cairo_clip(cr_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_translate(cr_, at.x, at.y);
  // Scaling after the translate condenses horizontally about at.x, so the left edge stays where
  // say() placed it.
  if (at.scale_x != 1) cairo_scale(cr_, at.scale_x, 1);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
}

void PdfDevice::box(const BoxDrawing& b) {
  rounded_rect(cr_, b.rect, b.radius_x, b.radius_y);
  if (b.filled) {
    cairo_set_source_rgb(cr_, kShade, kShade, kShade);
    // fill_preserve keeps the path, so the black outline is stroked over the grey fill.
    cairo_fill_preserve(cr_);
  }
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_set_line_width(cr_, b.frame_width);
  cairo_stroke(cr_);
}

void PdfDevice::line(double x1, double y1, double x2, double y2, double width) {
  cairo_move_to(cr_, x1, y1);
  cairo_line_to(cr_, x2, y2);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void PdfDevice::picture(const std::string& file, const PageRect& rect) {
  // The pixels are read again here; an unreadable or empty picture draws nothing.
  std::optional<PicturePixels> pixels = picture_pixels(file);
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, rect.left, rect.top);
  // The scale maps the pixel grid onto the rectangle. The source is set after it, so the image is
  // drawn through the scaled matrix.
  cairo_scale(cr_, rect.width() / pixels->width, rect.height() / pixels->height);
  cairo_surface_t* image = image_of(*pixels);
  cairo_set_source_surface(cr_, image, 0, 0);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(image);
}

rt::Status PdfDevice::complete() {
  // Finishing the surface pushes cairo's last output through write_chunk before the status is
  // read.
  cairo_surface_finish(surface_);
  const cairo_status_t drawn = cairo_surface_status(surface_);
  flush_sink(sink_);
  int err = sink_.error;
  // The sync runs only if every write succeeded. The close always runs, and its error counts only
  // if nothing failed before.
  if (err == 0 && ::fsync(sink_.fd) != 0) err = errno;
  if (::close(sink_.fd) != 0 && err == 0) err = errno;
  // Set to -1 so the destructor does not close the descriptor again.
  sink_.fd = -1;
  // A write, sync or close error is reported ahead of a cairo error.
  if (err != 0) return rt::Status::io_error(file_ + ": " + std::strerror(err));
  if (drawn != CAIRO_STATUS_SUCCESS) return rt::Status::io_error(file_ + ": " + cairo_status_to_string(drawn));
  return rt::Status();
}

rt::Status PdfDevice::finish() {
  // Later calls return Ok without calling the delivery again.
  if (finished_) return rt::Status();
  finished_ = true;
  end_page();
  rt::Status written = complete();
  // A failed file is removed before the delivery sees the outcome; the delivery's status becomes
  // finish()'s result.
  if (!written.ok()) ::unlink(file_.c_str());
  return delivery_ ? delivery_(written, file_) : written;
}

}  // namespace printing
