// A page device that writes a PDF file: cairo's PDF surface, pango for the
// texts and gdk-pixbuf for pictures.
//
// Texts are laid out at 72 dpi, so a 10-point font is 10 points tall on the
// page (pango's own 96 dpi would make every font 4/3 too large), with metric
// hinting and glyph-position rounding off, so widths are the fonts' own and
// do not depend on a screen. Fonts are embedded (subsets) by cairo.
//
// The file is written as the pages are drawn, through the device's own
// stream (in blocks of kSinkBlock bytes), so that every failed write is seen (cairo's own file stream loses
// some). finish() completes it: cairo's status, every write, the sync and
// the close must succeed, else the file is removed and finish() fails
// (IOError naming the file and the cause). The delivery (pdf_output.h:
// placing, a print queue, a viewer) then gets that outcome with the file,
// and finish() returns its status. The file of a device destroyed before
// finish() is removed.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printing/page_device.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace printing {

class PdfDevice : public PageDevice {
 public:
  // Called once from finish(): whether the file was written whole, and the
  // file (removed already when it was not).
  using Delivery = std::function<rt::Status(const rt::Status& written, const std::string& file)>;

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

  // The file cairo's stream writes to, through a buffer.
  static constexpr size_t kSinkBlock = 64 * 1024;
  struct Sink {
    int fd = -1;
    int error = 0;  // errno of the open or of the first failed write
    std::string pending;
  };

 private:
  // The layout holding the text in the font.
  PangoLayout* layout_for(const PageFont& font, std::string_view utf8);
  // The file written whole, synced and closed; why not otherwise.
  rt::Status complete();

  std::string file_;
  Delivery delivery_;
  Sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoLayout* layout_ = nullptr;
  std::vector<std::pair<PageFont, PangoFontDescription*>> fonts_;
  const PangoFontDescription* laid_out_font_ = nullptr;  // what layout_ holds
  std::string laid_out_text_;
  bool page_open_ = false;
  bool finished_ = false;
};

}  // namespace printing
