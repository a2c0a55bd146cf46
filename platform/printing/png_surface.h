// A drawing surface for a person: the application window as a PNG image
// (cairo), 640 x 400 units, white, with a colour table of 256 entries (the
// 16 standard colours first). finish() writes the image to its file and
// shows the file's path in an information box. It lives in the drawing
// library (drawing_library.h), which application_surface() loads.
#pragma once

#include <array>
#include <string>

#include "platform/printing/drawing_surface.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct cairo_path cairo_path_t;

namespace printing {

class PngSurface : public DrawingSurface {
 public:
  explicit PngSurface(std::string file);
  ~PngSurface() override;
  PngSurface(const PngSurface&) = delete;
  PngSurface& operator=(const PngSurface&) = delete;

  int max_colour_index() const override { return 255; }
  [[nodiscard]] bool load_palette(int first, const std::vector<Rgb>& colours) override;
  void set_font(std::string_view font) override;
  TextBox text_box(std::string_view text) override;
  void set_text_colour(std::string_view colour) override;
  void clear_cells(int top, int left, int bottom, int right) override;
  void set_cursor(int, int) override {}
  void text_path(Point at, std::string_view text) override;
  void clip_to_path(bool on) override;
  void stroke_path() override;
  void line(Point from, Point to) override;
  LineAttributes line_attributes() const override { return attributes_; }
  void set_line_attributes(const LineAttributes& attributes) override { attributes_ = attributes; }
  void finish() override;

  // Writes the image; false when the file cannot be written.
  [[nodiscard]] bool write_png() const;
  const std::string& file() const { return file_; }

 private:
  void use_colour(int index);
  double flip(double y) const;

  std::string file_;
  cairo_surface_t* image_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_path_t* path_ = nullptr;
  std::array<Rgb, 256> palette_{};
  LineAttributes attributes_;
  bool clipped_ = false;
};

}  // namespace printing
