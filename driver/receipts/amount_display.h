// The register's own screen: the change and extra-payment boxes, and an
// amount drawn in large type in the application window (drawing_surface.h).
//
//   XALERT(amount)             "KUSUR ZA KUPCA;<amount> Din.;" titled "KUSUR",
//                              then "DOPLATA ZA KUPCA;<amount> Din.;" titled
//                              "DOPLATA", each with the one button "  PLATI  ";
//                              both on every call; NIL
//   XALERTBOX(x, text, captions, x, title)
//                              ALERTBOX with those; the choice is dropped; NIL
//   HEL(amount)                the amount with two decimals ("1234.50") in
//                              44-point Helvetica at {2, 350}; publics oPS (the
//                              surface) and oFont; the text colour goes back to
//                              the host's boja. False, drawing nothing, when the
//                              display has 16 colours or fewer; else true
//   INITIALIZECOLORS(surface)  a blue-to-red ramp at colour index 16 .. max
//                              (16 pure blue, max pure red); false after the
//                              "STOP" box when max is 16 or less
//   DRAWCOLOREDSTRING(surface, {x, y}, text)
//                              the text as a path: filled with one vertical
//                              line per unit across its box (from one unit
//                              right of the left edge to six beyond the right),
//                              coloured along the ramp, clipped to the letters;
//                              then outlined in colour index 1. The surface's
//                              line attributes are restored; true
#pragma once

#include <string>

#include "platform/printing/drawing_surface.h"
#include "runtime/value.h"

namespace driver::receipts {

using printing::DrawingSurface;
using printing::LineAttributes;
using printing::Point;
using printing::Rgb;
using printing::TextBox;

rt::Value XALERT(const rt::Args& args);
rt::Value XALERTBOX(const rt::Args& args);
rt::Value HEL(const rt::Args& args);
rt::Value INITIALIZECOLORS(const rt::Args& args);
rt::Value DRAWCOLOREDSTRING(const rt::Args& args);

[[nodiscard]] bool initialize_colours(DrawingSurface& surface);
void draw_coloured_string(DrawingSurface& surface, Point at, std::string_view text);

// A font as the host's font object ("44.Helvetica").
class Font : public rt::Object {
 public:
  explicit Font(std::string name) : name_(std::move(name)) {}
  std::string class_name() const override { return "XBPFONT"; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace driver::receipts
