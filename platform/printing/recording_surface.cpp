/*
 * Records each drawing call as a text line in calls_ and keeps what tests inspect: the palette
 * entries loaded, the font's points, the text colour, the line attributes and the lines drawn.
 * Numbers in points are formatted by rt::num_text. text_box measures with the points of the last
 * set_font, or with 10 before any call. Lines and strokes are logged in the colour of the current
 * attributes, so set_line_attributes must come before them.
 */
#include "platform/printing/recording_surface.h"

#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace printing {

namespace {

std::string number_text(double n) { return rt::num_text(n); }
std::string point(Point p) { return "(" + number_text(p.x) + "," + number_text(p.y) + ")"; }

}  // namespace

// A refused load logs "palette refused", answers false and leaves the palette unchanged.
bool RecordingSurface::load_palette(int first, const std::vector<Rgb>& colours) {
  if (refuse_palette_) {
    calls_.push_back("palette refused");
    return false;
  }
  std::string call = "palette " + std::to_string(first);
  for (size_t i = 0; i < colours.size(); ++i) {
    // Colour i lands at index first + i. For example, first 16 with two colours fills keys 16 and
    // 17 and logs "palette 16 r,g,b r,g,b".
    palette_[first + static_cast<int>(i)] = colours[i];
    call += " " + std::to_string(colours[i].red) + "," + std::to_string(colours[i].green) + "," +
            std::to_string(colours[i].blue);
  }
  calls_.push_back(call);
  return true;
}

void RecordingSurface::set_font(std::string_view font) {
  // The font text is read as a number through rt::val, and that number becomes the points text_box
  // measures with.
  points_ = rt::val(font);
  calls_.push_back("font " + std::string(font));
}

TextBox RecordingSurface::text_box(std::string_view text) {
  // Counts bytes, not characters. At 10 points, "ABC" gives width 18 and the box (0,-2) to (18,8).
  double width = 0.6 * points_ * static_cast<double>(text.size());
  return {{0, -0.2 * points_}, {width, 0.8 * points_}};
}

void RecordingSurface::set_text_colour(std::string_view colour) {
  text_colour_ = colour;
  calls_.push_back("text colour " + std::string(colour));
}

void RecordingSurface::clear_cells(int top, int left, int bottom, int right) {
  calls_.push_back("clear " + std::to_string(top) + "," + std::to_string(left) + " " + std::to_string(bottom) + "," +
                   std::to_string(right));
}

void RecordingSurface::set_cursor(int row, int column) {
  calls_.push_back("cursor " + std::to_string(row) + "," + std::to_string(column));
}

void RecordingSurface::text_path(Point at, std::string_view text) {
  calls_.push_back("path " + point(at) + " " + std::string(text));
}

void RecordingSurface::clip_to_path(bool on) { calls_.push_back(on ? "clip on" : "clip off"); }

void RecordingSurface::stroke_path() { calls_.push_back("stroke " + std::to_string(attributes_.colour)); }

void RecordingSurface::line(Point from, Point to) {
  // The colour is taken from the attributes at the moment of drawing; a later set_line_attributes
  // does not change it.
  lines_.push_back({from, to, attributes_.colour});
  calls_.push_back("line " + point(from) + "-" + point(to) + " " + std::to_string(attributes_.colour));
}

void RecordingSurface::set_line_attributes(const LineAttributes& attributes) { attributes_ = attributes; }

void RecordingSurface::finish() { calls_.push_back("finish"); }

}  // namespace printing
