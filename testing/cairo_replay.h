// Benchmarks: a draw list drawn straight onto cairo, with nothing of the
// register's in between: a cairo PDF surface written to a file, one pango
// layout configured as the PDF device configures its own (72 dpi, metrics
// neither hinted nor rounded), and the calls one by one. Uses cairo and
// pango alone, so that a program of its own (bare_drawing_main.cpp) loads
// nothing else.
#pragma once

#include <pango/pango.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "testing/draw_list.h"

namespace testkit::pages {

// A font description for each text of the list, in order; `family` names
// the family fontconfig is asked for a face of the list.
class ReplayFonts {
 public:
  ReplayFonts(const DrawList& list, const std::function<std::string(std::string_view face)>& family);
  ~ReplayFonts();
  ReplayFonts(const ReplayFonts&) = delete;
  ReplayFonts& operator=(const ReplayFonts&) = delete;

  const std::vector<PangoFontDescription*>& in_order() const { return in_order_; }

 private:
  std::map<std::string, PangoFontDescription*> made_;
  std::vector<PangoFontDescription*> in_order_;
};

// Draws the list into a PDF file (one document; pages as the list starts
// them), the texts in `fonts`. False when cairo failed or the list holds a
// picture (not drawn, so the drawing would be short).
bool draw_on_cairo(const DrawList& list, const ReplayFonts& fonts, const std::string& file);

}  // namespace testkit::pages
