// What the page printer draws on: pages in points (1/72 inch, origin at the
// top-left corner, y growing downwards), texts in UTF-8. Two devices: a PDF
// file (pdf_device.h) and a recording for tests (recording_device.h).
//
// Every drawing call is clipped to the page's printable area, set with each
// page. A device that fails (a file that cannot be written) keeps taking
// calls and reports the failure from finish().
#pragma once

#include <string>
#include <string_view>

#include "platform/printing/page_font.h"
#include "runtime/status.h"

namespace printing {

struct PageRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

struct TextPlacement {
  double x = 0;          // left edge of the text
  double y = 0;          // top of the text's line
  double scale_x = 1;    // condensing: 1 natural width, 0.7 the least
  double clip_left = 0;  // nothing of the text is drawn outside these
  double clip_right = 0;
};

struct BoxDrawing {
  PageRect rect;
  double radius_x = 0;  // corner radii in points; 0: square corners
  double radius_y = 0;
  double frame_width = 0.5;  // outline width in points
  bool filled = false;       // shaded pale grey under the outline
};

class PageDevice {
 public:
  virtual ~PageDevice() = default;

  // Starts a page of that size; `printable` is the clip of its drawings.
  virtual void begin_page(double width, double height, const PageRect& printable) = 0;
  virtual void end_page() = 0;

  // The natural width of the text in that font, in points.
  virtual double text_width(const PageFont& font, std::string_view utf8) = 0;
  virtual void text(const PageFont& font, std::string_view utf8, const TextPlacement& at) = 0;
  virtual void box(const BoxDrawing& box) = 0;
  virtual void line(double x1, double y1, double x2, double y2, double width) = 0;
  // The picture file drawn into the rectangle (already fitted by the caller).
  virtual void picture(const std::string& file, const PageRect& rect) = 0;

  // The document is complete: the last page has ended. Ok, or why the
  // output could not be written.
  virtual rt::Status finish() = 0;
};

}  // namespace printing
