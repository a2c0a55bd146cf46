// A page device that writes a PDF file: cairo's PDF surface, pango for the
// texts, pictures read by the picture library (picture.h). It lives in the
// drawing library, which the printing library loads on first use
// (drawing_library.h: open_pdf_device()).
//
// Texts are laid out at 72 dpi, so a 10-point font is 10 points tall on the
// page (pango's own 96 dpi would make every font 4/3 too large), with metric
// hinting and glyph-position rounding off, so widths are the fonts' own and
// do not depend on a screen. Fonts are embedded (subsets) by cairo.
//
// Shaping a text is most of a page's cost, and pages repeat many texts
// (column heads, units, rates, zeros). A text met for the first time is
// laid out in the device's working layout, which a measure and the drawing
// that follows it share; a text met again in the same font gets a layout of
// its own, kept (up to kLaidOutTexts of them) and drawn again as it is.
//
// The file is written as the pages are drawn, through the device's own
// stream (in blocks of kSinkBlock bytes), so that every failed write is seen (cairo's own file stream loses
// some). It is written through a descriptor only, never opened again by
// name: a name another user can reach (a shared PDF folder) may be given
// to a link to some other file between the file's creation and its first
// write, and that file must not be written. finish() completes it: cairo's
// status, every write, the sync and the close must succeed, else the file
// is removed and finish() fails (IOError naming the file and the cause).
// The delivery (pdf_output.h: placing, a print queue, a viewer) then gets
// that outcome with the file, and finish() returns its status. The file of
// a device destroyed before finish() is removed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/printing/drawing_library.h"
#include "platform/printing/page_device.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace printing {

class PdfDevice : public PageDevice {
 public:
  // Called once from finish(): whether the file was written whole, and the
  // file (removed already when it was not).
  using Delivery = PdfDelivery;

  // Writes through `fd`, the descriptor the file was made with (a
  // duplicate of it: the caller keeps its own); `file` names it in messages.
  PdfDevice(std::string file, int fd, Delivery delivery = {});
  // A file of the caller's own (tests, benchmarks), made anew or emptied;
  // never opened through a link.
  explicit PdfDevice(std::string file);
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

  // Texts kept laid out, all fonts together; when full, they all go, and
  // so do the texts met once when a font has met kMetTexts.
  static constexpr size_t kLaidOutTexts = 1024;
  static constexpr size_t kMetTexts = 16 * kLaidOutTexts;

  // The file cairo's stream writes to, through a buffer.
  static constexpr size_t kSinkBlock = 64 * 1024;
  struct Sink {
    int fd = -1;
    int error = 0;  // errno of the open or of the first failed write
    std::string pending;
  };

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // A font of the document, its texts met so far (their hashes) and those
  // met again, laid out.
  struct FontTexts {
    PageFont font;
    PangoFontDescription* description = nullptr;
    std::unordered_set<size_t> met;
    std::unordered_map<std::string, PangoLayout*, TextHash, std::equal_to<>> laid_out;
  };

  // The layout holding the text in the font, laid out now or earlier.
  PangoLayout* layout_for(const PageFont& font, std::string_view utf8);
  FontTexts& font_texts(const PageFont& font);
  void forget_layouts();
  // The file written whole, synced and closed; why not otherwise.
  rt::Status complete();
  // The cairo surface over the sink, and the text context.
  void start_drawing();

  std::string file_;
  Delivery delivery_;
  Sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  std::vector<FontTexts> fonts_;
  size_t laid_out_ = 0;  // texts kept, in all fonts
  PangoLayout* working_ = nullptr;
  const PangoFontDescription* working_font_ = nullptr;  // what working_ holds
  std::string working_text_;
  bool page_open_ = false;
  bool finished_ = false;
};

}  // namespace printing
