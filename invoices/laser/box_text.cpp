#include "invoices/laser/box_text.h"

#include <algorithm>
#include <cmath>

#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace invoices::laser {

namespace {

bool fits(printing::PagePrinter& printer, std::string_view text, const printing::PageFont& font, double room) {
  return printer.columns_of(text, font) <= room;
}

}  // namespace

BoxText fit_box_text(printing::PagePrinter& printer, std::string_view text, printing::PageFont font, double room) {
  BoxText out{.font = font, .text = std::string(text)};
  const double width = printer.columns_of(text, font);
  if (width <= room || width <= 0) return out;
  // Widths grow with the size: the size that fits is found in one step, and
  // checked, since a face's measures need not scale exactly.
  const double smallest = std::min(font.points, kSmallestPoints);
  out.font.points = std::max(smallest, std::floor(font.points * room / width * 2) / 2);
  while (out.font.points > smallest && !fits(printer, text, out.font, room))
    out.font.points = std::max(smallest, out.font.points - 0.5);
  if (fits(printer, text, out.font, room)) return out;
  // At the smallest size: as much of the text as fits with the mark of the cut.
  static const std::string kCut = "…"_w;
  std::string kept(text);
  do {
    kept.pop_back();
    out.text = rt::rtrim(kept) + kCut;
  } while (!kept.empty() && !fits(printer, out.text, out.font, room));
  return out;
}

}  // namespace invoices::laser
