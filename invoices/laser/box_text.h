// A text fitted into the room its box or frame gives it on a laser layout,
// as a reader should see it: whole and at its size when it fits; else at a
// smaller size, in half points, down to the smallest size the layouts print
// (kSmallestPoints); a text still too wide at that size is cut there and
// ends with "…". The printer then has nothing to condense or clip.
#pragma once

#include <string>
#include <string_view>

#include "platform/printing/page_printer.h"

namespace invoices::laser {

inline constexpr double kSmallestPoints = 7;

struct BoxText {
  printing::PageFont font;
  std::string text;  // Windows-1250
};

// `text` in `font`, fitted into `room` columns of the printer's grid.
// REQUIRES: the printer is active (an inactive one measures nothing, and
// the text is given back as it is).
BoxText fit_box_text(printing::PagePrinter& printer, std::string_view text, printing::PageFont font, double room);

}  // namespace invoices::laser
