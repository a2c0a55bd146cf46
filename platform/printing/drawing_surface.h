// What the on-screen amount display draws on: the presentation space of the
// host's application window (font, colour table, line attributes, paths,
// clipping, character cells). Coordinates are the window's units with y
// growing upwards from the bottom edge.
//
// The UI layer has no drawing surface; this interface stands in for it, with
// two implementations: a recording surface for tests (recording_surface.h)
// and a PNG image for a person (png_surface.h). The application window's
// surface is one per process (application_surface()).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace printing {

struct Point {
  double x = 0;
  double y = 0;
};

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Only the line colour is ever set; -1 means "unset" (the surface's default).
struct LineAttributes {
  int colour = -1;
  friend bool operator==(const LineAttributes&, const LineAttributes&) = default;
};

// The corners of a text drawn at the origin with the current font.
struct TextBox {
  Point lower_left;
  Point upper_right;
};

class DrawingSurface : public rt::Object {
 public:
  std::string class_name() const override { return "XBPPRESSPACE"; }

  // The highest index of the colour table (16 or less: too few colours).
  virtual int max_colour_index() const = 0;
  // Loads colours into the table from index `first` on; false when refused.
  [[nodiscard]] virtual bool load_palette(int first, const std::vector<Rgb>& colours) = 0;
  // "44.Helvetica": points, then the face.
  virtual void set_font(std::string_view font) = 0;
  virtual TextBox text_box(std::string_view text) = 0;

  // The character-cell side: text colour ("N/W"), clearing cells (rows and
  // columns inclusive) and the text cursor.
  virtual void set_text_colour(std::string_view colour) = 0;
  virtual void clear_cells(int top, int left, int bottom, int right) = 0;
  virtual void set_cursor(int row, int column) = 0;

  // The current path becomes the outlines of `text` drawn at `at`.
  virtual void text_path(Point at, std::string_view text) = 0;
  // Clipping by the current path on or off.
  virtual void clip_to_path(bool on) = 0;
  // Strokes the current path's outline in the line colour.
  virtual void stroke_path() = 0;
  virtual void line(Point from, Point to) = 0;

  virtual LineAttributes line_attributes() const = 0;
  virtual void set_line_attributes(const LineAttributes& attributes) = 0;

  // The drawing is complete (a surface that keeps a file writes it now).
  virtual void finish() {}
};

// The application window's surface: the one a host or a test installed, else
// a PNG image in the program folder (IZNOS.PNG, drawn by the drawing library:
// drawing_library.h). nullptr when there is neither: the image could not be
// made, and image_box() has said why.
std::shared_ptr<DrawingSurface> application_surface();
// Installs a surface for the process; nullptr goes back to the default.
void set_application_surface(std::shared_ptr<DrawingSurface> surface);

// What became of the amount's image: "Iznos je nacrtan u slici:" and its
// file when `drawn`, else the error box "Slika iznosa nije zapisana:" and
// `what`, the file or why there is no image (Windows-1250).
void image_box(bool drawn, const std::string& what);

}  // namespace printing
