// A page device that writes a PDF file: cairo's PDF surface, pango for the
// texts and gdk-pixbuf for pictures.
//
// Texts are laid out at 72 dpi, so a 10-point font is 10 points tall on the
// page (pango's own 96 dpi would make every font 4/3 too large), with metric
// hinting and glyph-position rounding off, so widths are the fonts' own and
// do not depend on a screen. Fonts are embedded (subsets) by cairo.
//
// The file is written as the pages are drawn; finish() completes it and hands
// it to the delivery (rename into place, a print queue, a viewer), whose
// status finish() returns. A file that cannot be created or written makes
// finish() fail (IOError naming the file) and is removed; so is the file of
// a device destroyed before finish().
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/printing/page_device.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace printing {

class PdfDevice : public PageDevice {
 public:
  using Delivery = std::function<rt::Status(const std::string& file)>;

  explicit PdfDevice(std::string file, Delivery delivery = {});
  ~PdfDevice() override;
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  void begin_page(double width, double height, const PageRect& printable) override;
  void end_page() override;
  double text_width(const PageFont& font, std::string_view utf8) override;
  void text(const PageFont& font, std::string_view utf8, const TextPlacement& at) override;
  void box(const BoxDrawing& box) override;
  void line(double x1, double y1, double x2, double y2, double width) override;
  void picture(const std::string& file, const PageRect& rect) override;
  rt::Status finish() override;

  const std::string& file() const { return file_; }
  // From the top of a text's line (TextPlacement::y) to its baseline.
  double baseline(const PageFont& font);

 private:
  // The layout holding the text in the font.
  PangoLayout* layout_for(const PageFont& font, std::string_view utf8);

  std::string file_;
  Delivery delivery_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoLayout* layout_ = nullptr;
  std::map<std::string, PangoFontDescription*> fonts_;
  bool page_open_ = false;
  bool finished_ = false;
};

}  // namespace printing
