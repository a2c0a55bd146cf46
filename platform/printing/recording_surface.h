// A drawing surface that records every call as one line of text and keeps
// the colour table and line attributes, for tests. Text boxes use a fixed
// metric: each byte 0.6 of the font's points wide, ascent 0.8 and descent
// 0.2 of the points.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/printing/drawing_surface.h"

namespace printing {

class RecordingSurface : public DrawingSurface {
 public:
  explicit RecordingSurface(int max_colour_index = 255) : max_colour_index_(max_colour_index) {}

  int max_colour_index() const override { return max_colour_index_; }
  [[nodiscard]] bool load_palette(int first, const std::vector<Rgb>& colours) override;
  void set_font(std::string_view font) override;
  TextBox text_box(std::string_view text) override;
  void set_text_colour(std::string_view colour) override;
  void clear_cells(int top, int left, int bottom, int right) override;
  void set_cursor(int row, int column) override;
  void text_path(Point at, std::string_view text) override;
  void clip_to_path(bool on) override;
  void stroke_path() override;
  void line(Point from, Point to) override;
  LineAttributes line_attributes() const override { return attributes_; }
  void set_line_attributes(const LineAttributes& attributes) override;
  void finish() override;

  const std::vector<std::string>& calls() const { return calls_; }
  const std::map<int, Rgb>& palette() const { return palette_; }
  // Lines drawn, with the colour index each was drawn in.
  struct Line {
    Point from;
    Point to;
    int colour;
  };
  const std::vector<Line>& lines() const { return lines_; }
  const std::string& text_colour() const { return text_colour_; }
  double font_points() const { return points_; }

  // Refuses every load_palette from now on (a display that will not take
  // colours).
  void refuse_palette() { refuse_palette_ = true; }

 private:
  int max_colour_index_;
  bool refuse_palette_ = false;
  double points_ = 10;
  std::string text_colour_;
  LineAttributes attributes_;
  std::map<int, Rgb> palette_;
  std::vector<Line> lines_;
  std::vector<std::string> calls_;
};

}  // namespace printing
