/*
 * Draws text outlines and lines onto a 640 x 400 RGB image in memory, then writes it as a PNG. The
 * constructor paints it white and loads the 16 standard colours. text_path() keeps one copy of the
 * latest text outline, which stroke_path() and clip_to_path() both reuse. Clipping saves cairo's
 * state and unclipping restores it. finish() passes whether the write succeeded, with the file
 * name, to image_box().
 */
#include "platform/printing/png_surface.h"

#include <cairo.h>

#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/xbase_number.h"

namespace printing {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
// 80 cells of 8 pixels fill the 640-pixel width, and 25 rows of 16 fill the 400-pixel height.
constexpr double kCellWidth = 8;
constexpr double kCellHeight = 16;

// The 16 standard colours of a text screen.
constexpr Rgb kStandardColours[16] = {
    {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};

}  // namespace

PngSurface::PngSurface(std::string file) : file_(std::move(file)) {
  image_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cr_ = cairo_create(image_);
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
  for (int i = 0; i < 16; ++i) palette_[static_cast<size_t>(i)] = kStandardColours[i];
  cairo_set_line_width(cr_, 1);
}

PngSurface::~PngSurface() {
  if (path_ != nullptr) cairo_path_destroy(path_);
  cairo_destroy(cr_);
  cairo_surface_destroy(image_);
}

// y counts up from the bottom edge: 0 maps to 400 and 400 maps to 0.
double PngSurface::flip(double y) const { return kHeight - y; }

bool PngSurface::load_palette(int first, const std::vector<Rgb>& colours) {
  for (size_t i = 0; i < colours.size(); ++i) {
    size_t at = static_cast<size_t>(first) + i;
    // Colours that would fall past the palette's end are dropped, and the call still returns true.
    if (at < palette_.size()) palette_[at] = colours[i];
  }
  return true;
}

void PngSurface::set_font(std::string_view font) {
  size_t dot = font.find('.');
  // For "10.Arial" the face is "Arial" and rt::val reads 10; a missing or non-positive size gives
  // 10 points.
  std::string face = dot == std::string_view::npos ? std::string(font) : std::string(font.substr(dot + 1));
  cairo_select_font_face(cr_, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  double points = rt::val(font);
  cairo_set_font_size(cr_, points > 0 ? points : 10);
}

TextBox PngSurface::text_box(std::string_view text) {
  std::string utf8 = rt::cp1250_to_utf8(text);
  cairo_text_extents_t e;
  cairo_text_extents(cr_, utf8.c_str(), &e);
  // The box runs from the pen at 0 to the advance, with y measured upward from the baseline. A
  // y_bearing of -7 and a height of 9 give a box from -2 to 7.
  return {{0, -(e.height + e.y_bearing)}, {e.x_advance, -e.y_bearing}};
}

void PngSurface::set_text_colour(std::string_view) {}

// Both ends are inclusive, and rows count down from the top: left 0 and right 79 clear all 640
// pixels.
void PngSurface::clear_cells(int top, int left, int bottom, int right) {
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_rectangle(cr_, left * kCellWidth, top * kCellHeight, (right - left + 1) * kCellWidth,
                  (bottom - top + 1) * kCellHeight);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void PngSurface::text_path(Point at, std::string_view text) {
  std::string utf8 = rt::cp1250_to_utf8(text);
  cairo_new_path(cr_);
  cairo_move_to(cr_, at.x, flip(at.y));
  cairo_text_path(cr_, utf8.c_str());
  if (path_ != nullptr) cairo_path_destroy(path_);
  // The outline is copied and the current path is emptied, so nothing is drawn until the path is
  // stroked or used as a clip.
  path_ = cairo_copy_path(cr_);
  cairo_new_path(cr_);
}

void PngSurface::clip_to_path(bool on) {
  // At most one save is outstanding, and clipping before any text_path() does nothing.
  if (on && !clipped_ && path_ != nullptr) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_append_path(cr_, path_);
    cairo_clip(cr_);
    clipped_ = true;
  } else if (!on && clipped_) {
    cairo_restore(cr_);
    clipped_ = false;
  }
}

void PngSurface::use_colour(int index) {
  // An index outside 0..255 draws in black.
  Rgb c = index >= 0 && index < 256 ? palette_[static_cast<size_t>(index)] : Rgb{0, 0, 0};
  cairo_set_source_rgb(cr_, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

void PngSurface::stroke_path() {
  if (path_ == nullptr) return;
  use_colour(attributes_.colour);
  cairo_new_path(cr_);
  cairo_append_path(cr_, path_);
  cairo_stroke(cr_);
}

void PngSurface::line(Point from, Point to) {
  use_colour(attributes_.colour);
  cairo_new_path(cr_);
  cairo_move_to(cr_, from.x, flip(from.y));
  cairo_line_to(cr_, to.x, flip(to.y));
  cairo_stroke(cr_);
}

bool PngSurface::write_png() const {
  cairo_surface_flush(image_);
  // The picture is made in memory and written whole through a temporary of
  // the register's own: the program folder may be shared, and a link at
  // the picture's name is replaced, never written through.
  std::string png;
  const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  // The encoder appends into a string; a failure in encoding or in the write yields false.
  return cairo_surface_write_to_png_stream(image_, append, &png) == CAIRO_STATUS_SUCCESS &&
         rt::write_file_atomic(file_, png).ok();
}

void PngSurface::finish() { image_box(write_png(), file_); }

}  // namespace printing
